// @vitest-environment node
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { resetPalette } from '../../shared/palette';
import type { EraserFigure, Figure, LaserFigure, Point } from '../figures';
import {
  applyFill,
  applyLineDash,
  cachedOutlinePath,
  invalidateOutline,
  laserColors,
  redrawCanvas,
  renderArrow,
  renderEraserTrail,
  renderFigure,
  renderLaser,
  renderLine,
  renderOval,
  renderPen,
  renderRectangle,
  renderSelectionMarks,
  renderTextFigure,
  setOutlineCacheEnabled,
  textFont,
} from './index';
import { FakeGradient, RecordingContext, installPath2D, type DrawCall } from './testing/recordingContext';

beforeAll(installPath2D);
afterEach(() => {
  resetPalette();
  setOutlineCacheEnabled(true);
});

let nextId = 1;
function figure(type: Figure['type'], extra: Partial<Figure> = {}): Figure {
  const points: Point[] =
    type === 'pen' || type === 'highlighter' ? [[10, 10], [30, 40], [60, 45], [90, 20]] : type === 'text' ? [[40, 50]] : [[20, 30], [140, 90]];
  return { id: nextId++, type, colorIndex: 2, widthIndex: 1, strokeWidth: 6, points, rainbowColorDeg: 40, rainbowSpeed: 1, ratio: 1, ...extra };
}

const laser = (extra: Partial<LaserFigure> = {}): LaserFigure => ({
  id: nextId++, type: 'laser', colorIndex: 2, widthIndex: 1, points: [[5, 5], [50, 60], [90, 70]], rainbowColorDeg: 10, rainbowSpeed: 1, ...extra,
});
const trail = (): EraserFigure => ({ id: nextId++, type: 'eraser', widthIndex: 2, points: [[5, 5], [25, 30], [60, 40]] });

const noHue = () => {};

// Every kind of figure a redraw can meet, with the state each one changes.
const SAMPLES: Array<[string, () => (rc: RecordingContext) => void]> = [
  ['pen', () => { const f = figure('pen'); return (rc) => renderPen(rc.ctx, f, noHue); }],
  ['white pen', () => { const f = figure('pen', { colorIndex: 6 }); return (rc) => renderPen(rc.ctx, f, noHue); }],
  ['rainbow pen', () => { const f = figure('pen', { colorIndex: 0, points: [[0, 0], [40, 0], [80, 30], [120, 90]] }); return (rc) => renderPen(rc.ctx, f, noHue); }],
  ['highlighter', () => { const f = figure('highlighter'); return (rc) => renderFigure(rc.ctx, f, false, noHue); }],
  ['dashed line', () => { const f = figure('line', { lineStyle: 'dashed', colorIndex: 6 }); return (rc) => renderLine(rc.ctx, f, noHue); }],
  ['dotted rainbow line', () => { const f = figure('line', { lineStyle: 'dotted', colorIndex: 0 }); return (rc) => renderLine(rc.ctx, f, noHue); }],
  ['double triangle arrow', () => { const f = figure('arrow', { lineStyle: 'dashed', arrowSettings: { doubleHead: true, headType: 'triangle' } }); return (rc) => renderArrow(rc.ctx, f, noHue); }],
  ['white filled rectangle', () => { const f = figure('rectangle', { colorIndex: 6, shapeSettings: { hasFill: true, fillOpacity: 30 } }); return (rc) => renderRectangle(rc.ctx, f, noHue); }],
  ['rainbow filled oval', () => { const f = figure('oval', { colorIndex: 0, lineStyle: 'dotted', shapeSettings: { hasFill: true, fillOpacity: 70 } }); return (rc) => renderOval(rc.ctx, f, noHue); }],
  ['selected dashed rectangle', () => { const f = figure('rectangle', { lineStyle: 'dashed', shapeSettings: { hasFill: true, fillOpacity: 40 } }); return (rc) => renderFigure(rc.ctx, f, true, noHue); }],
  ['white bold text', () => { const f = figure('text', { colorIndex: 6, text: 'ab\ncd', width: 50, height: 60, scale: 2, bold: true, underline: true, fontSize: 30 }); return (rc) => renderTextFigure(rc.ctx, f, noHue, true); }],
  ['rainbow laser', () => { const l = laser({ colorIndex: 0 }); return (rc) => renderLaser(rc.ctx, l, noHue); }],
  ['eraser trail', () => { const t = trail(); return (rc) => renderEraserTrail(rc.ctx, t); }],
];

describe('drawing state', () => {
  it('does not leak from one figure into the next', () => {
    for (const [firstName, makeFirst] of SAMPLES) {
      for (const [secondName, makeSecond] of SAMPLES) {
        const drawSecond = makeSecond();
        const alone = new RecordingContext();
        drawSecond(alone);
        const after = new RecordingContext();
        makeFirst()(after);
        const skip = after.calls.length;
        drawSecond(after);
        expect(after.calls.slice(skip), `${secondName} after ${firstName}`).toEqual(alone.calls);
      }
    }
  });

  it('draws rainbow pen segments solid after a dashed line, on every redraw', () => {
    const rc = new RecordingContext();
    const figures = [figure('line', { lineStyle: 'dashed' }), figure('pen', { colorIndex: 0, points: [[0, 0], [50, 0], [100, 20]] })];
    for (let i = 0; i < 2; i++) redrawCanvas(rc.ctx, figures, [], [], null);
    const strokes = rc.calls.filter((c) => c.op === 'stroke');
    expect(strokes.map((c) => c.state.lineDash)).toEqual([[18, 12], [], [], [18, 12], [], []]);
  });

  it('shadows white lines, shapes, pens and text, and not white highlighters or arrows', () => {
    const shadowed = (f: Figure) => {
      const rc = new RecordingContext();
      renderFigure(rc.ctx, f, false, noHue);
      return rc.calls.some((c) => c.state.shadowBlur === 3 && c.state.shadowColor === 'rgba(0, 0, 0, 0.5)' && c.state.shadowOffsetX === 1);
    };
    const white = { colorIndex: 6, text: 'x', width: 10, height: 10 };
    expect((['line', 'rectangle', 'oval', 'pen', 'text'] as const).map((t) => shadowed(figure(t, white)))).toEqual([true, true, true, true, true]);
    expect((['highlighter', 'arrow'] as const).map((t) => shadowed(figure(t, white)))).toEqual([false, false]);
    expect(shadowed(figure('line', { colorIndex: 3 }))).toBe(false);
  });
});

describe('fills and dashes', () => {
  const fillOf = (colour: string | FakeGradient, opacity: number) => {
    const rc = new RecordingContext();
    rc.ctx.shadowBlur = 3;
    rc.ctx.shadowColor = '#000000';
    applyFill(rc.ctx, colour as string, opacity);
    expect(rc.ctx.globalAlpha).toBe(1);
    expect(rc.ctx.shadowBlur).toBe(3);
    const [call] = rc.calls;
    expect(call.state.shadowBlur).toBe(0);
    return call.state;
  };
  it.each([
    ['#FF2956', 50, '#FF295680'],
    ['#FF2956', 0, '#FF295600'],
    ['#FF2956', 100, '#FF2956ff'],
    ['#FF295611', 90, '#FF295611'],
    ['#FFF', 50, '#FFFFFF80'],
    ['#abcd', 50, '#aabbccdd'],
    ['#FF2956', 250, '#FF2956ff'],
  ])('fills %s at %d%% with %s', (colour, opacity, expected) => {
    expect(fillOf(colour, opacity).fillStyle).toBe(expected);
  });
  it('fills a gradient through the global alpha', () => {
    const g = new FakeGradient('conic', [0, 0, 0]);
    const state = fillOf(g, 30);
    expect([state.fillStyle, state.globalAlpha]).toEqual([g, 0.3]);
  });
  it.each([
    ['dashed', 4, [12, 8]],
    ['dotted', 4, [0.1, 8]],
    ['solid', 4, []],
    [undefined, 4, []],
  ])('dash pattern of %s at width %d', (style, width, dash) => {
    const rc = new RecordingContext();
    rc.ctx.setLineDash([1, 1]);
    applyLineDash(rc.ctx, style, width);
    expect(rc.ctx.getLineDash()).toEqual(dash);
  });
});

const strokesOf = (calls: DrawCall[]) => calls.filter((c) => c.op === 'stroke');

describe('renderers', () => {
  it('draws a one-point pen as a dot and a one-point rainbow pen not at all', () => {
    const rc = new RecordingContext();
    renderPen(rc.ctx, figure('pen', { points: [[5, 5]] }), noHue);
    expect(rc.calls).toHaveLength(1);
    expect(rc.calls[0].op).toBe('fill');
    expect(String(rc.calls[0].path).length).toBeGreaterThan(10);
    const hues: number[] = [];
    const rainbow = new RecordingContext();
    renderPen(rainbow.ctx, figure('pen', { colorIndex: 0, points: [[5, 5]], rainbowColorDeg: 77 }), (h) => hues.push(h));
    expect(rainbow.calls).toEqual([]);
    expect(hues).toEqual([77]);
  });

  it.each<[string, number | undefined, number, number]>([
    ['a width of 8 loses 4', 8, 1, 4],
    ['a width of 20 loses 4', 20, 1, 16],
    ['no thinner than 3', 6, 1, 3],
    ['without a width, the row\'s rainbow pen width', undefined, 2, 8],
  ])('draws a rainbow pen thinner than a plain one: %s', (_what, strokeWidth, widthIndex, drawn) => {
    const rc = new RecordingContext();
    renderPen(rc.ctx, figure('pen', { colorIndex: 0, strokeWidth, widthIndex, points: [[0, 0], [60, 0], [120, 40]] }), noHue);
    const widths = new Set(strokesOf(rc.calls).map((c) => c.state.lineWidth));
    expect([...widths]).toEqual([drawn]);
  });

  it('turns a rainbow pen\'s hue along its length by 0.03 degrees a px times its speed, segment after segment', () => {
    const hues: number[] = [];
    const rc = new RecordingContext();
    const pen = figure('pen', { colorIndex: 0, rainbowColorDeg: 10, rainbowSpeed: 2, points: [[0, 0], [80, 0], [160, 30], [240, 30], [300, 90]] });
    renderPen(rc.ctx, pen, (h) => hues.push(h));
    const hueOf = (colour: string) => Number(/^hsl\(([-\d.e]+), 70%, 60%\)$/.exec(colour)![1]);
    const gradients = strokesOf(rc.calls).map((c) => c.state.strokeStyle as FakeGradient);
    expect(gradients.length).toBeGreaterThan(3);
    let hue = 10;
    for (const g of gradients) {
      const [ax, ay, bx, by] = g.args;
      const turn = Math.hypot(bx - ax, by - ay) * 0.03 * 2;
      expect(g.stops.map(([offset]) => offset)).toEqual([0, 1]);
      expect(hueOf(g.stops[0][1])).toBeCloseTo(hue, 6);
      expect(hueOf(g.stops[1][1])).toBeCloseTo(hue + turn, 6);
      hue += turn;
    }
    // The hue reported at the end is where the last segment ended.
    expect(hues).toHaveLength(1);
    expect(hues[0]).toBeCloseTo(hue, 6);
    expect(hue - 10).toBeGreaterThan(0.03 * 2 * 250);
  });

  it('rounds rectangle corners only when both sides exceed 20 px', () => {
    const radii = (b: Point) => {
      const rc = new RecordingContext();
      renderRectangle(rc.ctx, figure('rectangle', { points: [[0, 0], b] }), noHue);
      return (strokesOf(rc.calls)[0].path as Array<[string, ...number[]]>).filter((op) => op[0] === 'arc').map((op) => op[3]);
    };
    expect(radii([30, 15])).toEqual([0, 0, 0, 0]);
    expect(radii([30, 25])).toEqual([10, 10, 10, 10]);
    expect(radii([-30, -25])).toEqual([10, 10, 10, 10]);
  });

  it('ends a rainbow element at the hue it reached and hands that on', () => {
    const hues: number[] = [];
    const rc = new RecordingContext();
    const line = figure('line', { colorIndex: 0, points: [[0, 0], [300, 400]], rainbowColorDeg: 100, rainbowSpeed: 2 });
    renderLine(rc.ctx, line, (h) => hues.push(h));
    expect(hues).toHaveLength(1);
    expect(hues[0]).toBeCloseTo(100 + 500 * 0.03 * 2, 9);
    const gradient = strokesOf(rc.calls)[0].state.strokeStyle as FakeGradient;
    expect(gradient.args).toEqual([0, 0, 300, 400]);
    expect(gradient.stops).toHaveLength(31);
    expect(gradient.stops[30]).toEqual([1, 'hsl(130, 70%, 60%)']);

    const reported: number[] = [];
    const oval = figure('oval', { colorIndex: 0, rainbowColorDeg: 350, rainbowSpeed: 0.5 });
    renderOval(new RecordingContext().ctx, oval, (h) => reported.push(h));
    expect(reported).toEqual([365]);
  });

  it('keeps rainbow figures whose points coincide or are not numbers from throwing', () => {
    const rc = new RecordingContext();
    const cases: Figure[] = [
      figure('line', { colorIndex: 0, points: [[5, 5], [5, 5]] }),
      figure('arrow', { colorIndex: 0, points: [[5, 5], [5, 5]], arrowSettings: { headType: 'diamond', doubleHead: true } }),
      figure('rectangle', { colorIndex: 0, points: [[5, 5], [5, 5]], shapeSettings: { hasFill: true, fillOpacity: 50 } }),
      figure('line', { colorIndex: 0, points: [[NaN, 5], [5, 5]] }),
      figure('oval', { colorIndex: 0, points: [[5, Infinity], [5, 5]] }),
      figure('pen', { colorIndex: 0, points: [[0, 0], [NaN, NaN], [40, 40]] }),
      figure('text', { colorIndex: 0, text: 'x', height: NaN }),
    ];
    const hues: number[] = [];
    expect(() => redrawCanvas(rc.ctx, cases, [laser({ colorIndex: 0, points: [[1, 1], [NaN, 2]] })], [], null, (h) => hues.push(h))).not.toThrow();
    expect(hues.every(Number.isFinite)).toBe(true);
  });

  it('insets the shaft of a double triangle arrow at both ends', () => {
    const rc = new RecordingContext();
    const w = 4;
    renderArrow(rc.ctx, figure('arrow', { strokeWidth: w, points: [[0, 0], [100, 0]], arrowSettings: { doubleHead: true, headType: 'triangle' } }), noHue);
    const s = 10 + 2 * w;
    expect(strokesOf(rc.calls)[0].path).toEqual([['moveTo', 0.8 * s, 0], ['lineTo', 100 - 0.8 * s, 0]]);
    const heads = rc.calls.filter((c) => c.op === 'fill').map((c) => (c.path as Array<[string, number, number]>)[0].slice(1));
    expect(heads).toEqual([[100, 0], [0, 0]]);
  });

  it('uses the plain rainbow outer colour for a one-point laser', () => {
    expect(laserColors({ colorIndex: 0 }, 400)).toEqual({ shadow: 'hsl(40, 100%, 50%)', outer: 'hsla(40, 100%, 50%, 0.8)', inner: '#FFF' });
    expect(laserColors({ colorIndex: 6 }, 0)).toEqual({ shadow: '#AAAAAA', outer: '#FFFFFFCC', inner: '#FFF' });
    expect(laserColors({ colorIndex: 3, color: '#ABC' }, 0)).toEqual({ shadow: '#ABC', outer: '#AABBCCCC', inner: '#FFF' });
    const rc = new RecordingContext();
    const hues: number[] = [];
    renderLaser(rc.ctx, laser({ colorIndex: 0, points: [[3, 3]], rainbowColorDeg: 20 }), (h) => hues.push(h));
    expect(rc.calls.map((c) => c.state.fillStyle)).toEqual(['hsla(20, 100%, 50%, 0.8)', '#FFF']);
    expect(rc.calls.every((c) => c.state.shadowBlur === 10 && c.state.shadowColor === 'hsl(20, 100%, 50%)')).toBe(true);
    expect(hues).toEqual([]);
  });

  it('lays text out line by line with its decorations', () => {
    const rc = new RecordingContext();
    const hues: number[] = [];
    const text = figure('text', { colorIndex: 0, text: 'ab\ncdef', fontSize: 40, italic: true, bold: true, fontFamily: 'Serif X', underline: true, strikethrough: true, scale: 1.5, height: 100, rainbowColorDeg: 0 });
    renderTextFigure(rc.ctx, text, (h) => hues.push(h));
    const texts = rc.calls.filter((c) => c.op === 'fillText');
    expect(texts.map((c) => c.args)).toEqual([['ab', 0, 5], ['cdef', 0, 55]]);
    expect(texts[0].state.font).toBe('italic bold 40px "Serif X"');
    expect(texts[0].state.textBaseline).toBe('top');
    expect(texts[0].state.transform).toEqual([1.5, 0, 0, 1.5, 40, 50]);
    expect((texts[0].state.fillStyle as FakeGradient).args).toEqual([0, 0, 0, 100]);
    expect(hues[0]).toBeCloseTo(3, 9);
    const lines = strokesOf(rc.calls).map((c) => [c.path, c.state.lineWidth]);
    expect(lines).toEqual([
      [[['moveTo', 0, 49], ['lineTo', 40, 49]], 2],
      [[['moveTo', 0, 25], ['lineTo', 40, 25]], 2],
      [[['moveTo', 0, 99], ['lineTo', 80, 99]], 2],
      [[['moveTo', 0, 75], ['lineTo', 80, 75]], 2],
    ]);
  });
});

describe('selection marks', () => {
  const marks = (f: Figure) => {
    const rc = new RecordingContext();
    renderSelectionMarks(rc.ctx, f);
    return rc.calls;
  };
  const handleCentres = (calls: DrawCall[]) =>
    calls.filter((c) => c.op === 'fill' && c.state.fillStyle === '#34D399').map((c) => (c.path as Array<[string, number, number]>)[0].slice(1, 3));

  it('draws the contrast outline green for white figures and white otherwise', () => {
    expect(strokesOf(marks(figure('rectangle', { colorIndex: 6 })))[0].state.strokeStyle).toBe('#34D399');
    expect(strokesOf(marks(figure('oval', { colorIndex: 2 })))[0].state.strokeStyle).toBe('#FFF');
    expect(strokesOf(marks(figure('line', { colorIndex: 2, lineStyle: 'dashed', strokeWidth: 6 })))[0].state.lineDash).toEqual([18, 12]);
  });

  it('fills a selected filled shape again with a valid contrast colour', () => {
    const fills = marks(figure('rectangle', { shapeSettings: { hasFill: true, fillOpacity: 50 } })).filter((c) => c.op === 'fill');
    expect(fills[0].state.fillStyle).toBe('#FFFFFF80');
    const white = marks(figure('oval', { colorIndex: 6, shapeSettings: { hasFill: true, fillOpacity: 20 } })).filter((c) => c.op === 'fill');
    expect(white[0].state.fillStyle).toBe('#34D39933');
  });

  it('puts the handles where the pointer code looks for them', () => {
    expect(handleCentres(marks(figure('rectangle', { points: [[10, 20], [50, 80]] })))).toEqual([[10, 20], [50, 80], [10, 80], [50, 20]]);
    expect(handleCentres(marks(figure('arrow', { points: [[1, 2], [3, 4]] })))).toEqual([[1, 2], [3, 4]]);
    expect(handleCentres(marks(figure('pen', { points: [[10, 10], [30, 50]] })))).toEqual([[5, 5], [35, 5], [35, 55], [5, 55]]);
    expect(handleCentres(marks(figure('text', { points: [[10, 10]], width: 20, height: 10, scale: 2 })))).toEqual([[5, 5], [55, 5], [55, 35], [5, 35]]);
  });

  it('draws the marks right after the selected figure, under later figures', () => {
    const rc = new RecordingContext();
    const selected = figure('line', { colorIndex: 3 });
    const later = figure('pen', { colorIndex: 4 });
    redrawCanvas(rc.ctx, [selected, later], [], [], { id: selected.id });
    const styles = rc.calls.map((c) => (c.op === 'fill' ? c.state.fillStyle : c.op === 'stroke' ? c.state.strokeStyle : c.op));
    expect(styles).toEqual(['clearRect', '#2BFB00', '#FFF', '#DDD', '#FFF', '#34D399', '#DDD', '#FFF', '#34D399', '#F9FF00']);
  });
});

describe('outline cache', () => {
  it('reuses an outline until the points change, in place or by appending', () => {
    const pen = figure('pen');
    const first = cachedOutlinePath(pen, 'pen:6', { size: 6 });
    expect(cachedOutlinePath(pen, 'pen:6', { size: 6 })).toBe(first);
    expect(cachedOutlinePath(pen, 'pen:8', { size: 8 })).not.toBe(first);
    const sized = cachedOutlinePath(pen, 'pen:6', { size: 6 });
    pen.points.push([100, 30]);
    const appended = cachedOutlinePath(pen, 'pen:6', { size: 6 });
    expect(appended).not.toBe(sized);
    for (const p of pen.points) { p[0] += 5; p[1] += 5; }
    const moved = cachedOutlinePath(pen, 'pen:6', { size: 6 });
    expect(moved).not.toBe(appended);
    expect((moved as unknown as { d: string }).d).not.toBe((appended as unknown as { d: string }).d);
    pen.points = pen.points.map((p) => [...p] as Point);
    expect(cachedOutlinePath(pen, 'pen:6', { size: 6 })).not.toBe(moved);
    const kept = cachedOutlinePath(pen, 'pen:6', { size: 6 });
    invalidateOutline(pen);
    expect(cachedOutlinePath(pen, 'pen:6', { size: 6 })).not.toBe(kept);
  });

  it('draws the same calls with the cache on and off', () => {
    const figures = [figure('pen'), figure('highlighter'), figure('pen', { colorIndex: 0 }), figure('pen', { colorIndex: 6 })];
    const draw = () => {
      const rc = new RecordingContext();
      redrawCanvas(rc.ctx, figures, [laser()], [trail()], { id: figures[0].id });
      redrawCanvas(rc.ctx, figures, [laser()], [trail()], { id: figures[0].id });
      return rc.calls;
    };
    const cached = draw();
    setOutlineCacheEnabled(false);
    expect(draw()).toEqual(cached);
  });
});

// The control points of a filled outline path ("M x y Q cx cy mx my ... Z"):
// the outline polygon itself.
function outlinePoints(path: DrawCall['path']): Point[] {
  const tokens = String(path).split(' ');
  const points: Point[] = [];
  for (let i = 4; i + 3 < tokens.length; i += 4) points.push([Number(tokens[i]), Number(tokens[i + 1])]);
  return points;
}

/** How wide a horizontal outline along y = 50 is, between x0 and x1. */
function widthBetween(path: DrawCall['path'], x0: number, x1: number): number {
  const near = outlinePoints(path).filter(([x]) => x >= x0 && x <= x1);
  return 2 * Math.max(...near.map(([, y]) => Math.abs(y - 50)));
}

// Slow at first (1 px a step), then fast (15 px a step): simulated pressure
// thins the fast part.
const SLOW_THEN_FAST: Point[] = [...Array.from({ length: 20 }, (_, i): Point => [i, 50]), ...Array.from({ length: 20 }, (_, i): Point => [20 + 15 * i, 50])];
const EVEN: Point[] = Array.from({ length: 41 }, (_, i): Point => [5 * i, 50]);

describe('stroke outlines', () => {
  const fills = (draw: (rc: RecordingContext) => void) => {
    const rc = new RecordingContext();
    draw(rc);
    return rc.calls.filter((c) => c.op === 'fill');
  };

  it.each<[string, () => (rc: RecordingContext) => void, Array<[number, number, number]>]>([
    // [x0, x1, width] along the stroke
    ['a pen thins where it went fast (pressure simulated, thinning 0.5)', () => {
      const f = figure('pen', { strokeWidth: 12, points: SLOW_THEN_FAST });
      return (rc) => renderPen(rc.ctx, f, noHue);
    }, [[0, 15, 11.3], [150, 200, 6.3], [250, 300, 6.0]]],
    ['a highlighter is twice its stroke width wide, slow or fast', () => {
      const f = figure('highlighter', { strokeWidth: 6, points: SLOW_THEN_FAST });
      return (rc) => renderFigure(rc.ctx, f, false, noHue);
    }, [[0, 15, 12], [150, 200, 12], [250, 300, 12]]],
    ['a highlighter without a stroke width takes its row', () => {
      const f = figure('highlighter', { strokeWidth: undefined, widthIndex: 2, points: EVEN });
      return (rc) => renderFigure(rc.ctx, f, false, noHue);
    }, [[80, 120, 24]]],
  ])('%s', (_what, make, widths) => {
    const [fill] = fills(make());
    for (const [x0, x1, width] of widths) expect(widthBetween(fill.path, x0, x1), `between ${x0} and ${x1}`).toBeCloseTo(width, 0);
  });

  it('draws a laser at its row\'s outer and inner sizes, tapered at its start, without simulated pressure', () => {
    const [outer, inner] = fills((rc) => renderLaser(rc.ctx, laser({ widthIndex: 1, points: EVEN }), noHue));
    expect(widthBetween(outer.path, 190, 200)).toBeCloseTo(8, 0);
    expect(widthBetween(inner.path, 190, 200)).toBeCloseTo(3, 0);
    expect(widthBetween(outer.path, 0, 20)).toBeLessThan(4);
    expect(widthBetween(outer.path, 80, 120)).toBeLessThan(widthBetween(outer.path, 160, 200));
  });

  it('draws an eraser trail at its row\'s figure size, tapered at its start, without simulated pressure', () => {
    const [fill] = fills((rc) => renderEraserTrail(rc.ctx, { id: 1, type: 'eraser', widthIndex: 2, points: [[0, 50], [30, 50], [60, 50], [90, 50]] }));
    expect(widthBetween(fill.path, 70, 95)).toBeCloseTo(8, 0);
    expect(widthBetween(fill.path, 0, 10)).toBeLessThan(4);
  });
});

describe('arrow heads', () => {
  // A horizontal arrow from (0, 0) to (100, 0) of width 4, and one pointing
  // straight down from (0, 0) to (0, 100): [head, double, shaft, heads].
  it.each<[string, boolean, Point, Point, Array<Array<[number, number]>>]>([
    // arrow: s = 15 + 1.5w = 21; barbs at 30 degrees
    ['arrow', false, [0, 0], [100, 0], [[[100, 0], [100 - 21 * Math.cos(Math.PI / 6), 10.5]], [[100, 0], [100 - 21 * Math.cos(Math.PI / 6), -10.5]]]],
    ['arrow', true, [0, 0], [100, 0], [
      [[100, 0], [100 - 21 * Math.cos(Math.PI / 6), 10.5]], [[100, 0], [100 - 21 * Math.cos(Math.PI / 6), -10.5]],
      [[0, 0], [21 * Math.cos(Math.PI / 6), -10.5]], [[0, 0], [21 * Math.cos(Math.PI / 6), 10.5]],
    ]],
    // triangle: s = 10 + 2w = 18
    ['triangle', false, [0, 0], [100, 0], [[[100, 0], [100 - 9 * Math.sqrt(3), 9], [100 - 9 * Math.sqrt(3), -9]]]],
    // diamond: s = 8 + 1.5w = 14, corners at 45 degrees and s * sqrt(2) behind the tip
    ['diamond', false, [0, 0], [100, 0], [[[100, 0], [100 - 7 * Math.SQRT2, 7 * Math.SQRT2], [100 - 14 * Math.SQRT2, 0], [100 - 7 * Math.SQRT2, -7 * Math.SQRT2]]]],
    ['triangle', false, [0, 0], [0, 100], [[[0, 100], [-9, 100 - 9 * Math.sqrt(3)], [9, 100 - 9 * Math.sqrt(3)]]]],
  ])('%s head (double: %s) from %j to %j', (headType, doubleHead, start, end, heads) => {
    const rc = new RecordingContext();
    renderArrow(rc.ctx, figure('arrow', { strokeWidth: 4, points: [start, end], arrowSettings: { doubleHead, headType: headType as 'arrow' } }), noHue);
    const strokes = strokesOf(rc.calls).map((c) => (c.path as Array<[string, number, number]>).map((op) => [op[1], op[2]]));
    const filled = rc.calls.filter((c) => c.op === 'fill').map((c) => (c.path as Array<[string, number, number]>).filter((op) => op[0] !== 'closePath').map((op) => [op[1], op[2]]));
    const drawn = headType === 'arrow' ? strokes.slice(1) : filled;
    expect(drawn).toHaveLength(heads.length);
    drawn.forEach((shape, i) => {
      expect(shape).toHaveLength(heads[i].length);
      shape.forEach(([x, y], k) => {
        expect(x, `head ${i} point ${k} x`).toBeCloseTo(heads[i][k][0], 6);
        expect(y, `head ${i} point ${k} y`).toBeCloseTo(heads[i][k][1], 6);
      });
    });
  });

  it.each([
    ['arrow', [[0, 0], [100, 0]]],
    ['triangle', [[0, 0], [100 - 0.8 * 18, 0]]],
    ['circle', [[0, 0], [100 - 9, 0]]],
    ['diamond', [[0, 0], [100 - 14, 0]]],
  ])('the shaft of a single %s head stops where the head begins', (headType, shaft) => {
    const rc = new RecordingContext();
    renderArrow(rc.ctx, figure('arrow', { strokeWidth: 4, points: [[0, 0], [100, 0]], arrowSettings: { doubleHead: false, headType: headType as 'arrow' } }), noHue);
    const [first] = strokesOf(rc.calls);
    expect((first.path as Array<[string, number, number]>).map((op) => [op[1], op[2]])).toEqual(shaft);
    if (headType === 'circle') {
      const disc = rc.calls.find((c) => c.op === 'fill')!;
      expect(disc.path).toEqual([['arc', 100, 0, 9, 0, 2 * Math.PI]]);
    }
  });

  it('gives the heads the width of the arrow and its dash pattern, and an arrow without a width its row\'s pen width', () => {
    const rc = new RecordingContext();
    renderArrow(rc.ctx, figure('arrow', { strokeWidth: undefined, widthIndex: 3, lineStyle: 'dashed', points: [[0, 0], [100, 0]] }), noHue);
    const strokes = strokesOf(rc.calls);
    expect(strokes.map((c) => [c.state.lineWidth, c.state.lineDash])).toEqual([[16, [48, 32]], [16, [48, 32]], [16, [48, 32]]]);
    // s = 15 + 1.5 x 16 = 39
    expect((strokes[1].path as Array<[string, number, number]>)[1][1]).toBeCloseTo(100 - 39 * Math.cos(Math.PI / 6), 6);
  });
});

describe('text fonts', () => {
  it('quotes the family, escaping what would end the quote', () => {
    expect(textFont({ fontFamily: 'Odd "Quoted" \\ Face', fontSize: 30, widthIndex: 1, bold: true })).toBe('bold 30px "Odd \\"Quoted\\" \\\\ Face"');
  });
});

