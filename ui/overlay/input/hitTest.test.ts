import { describe, expect, it } from 'vitest';
import type { Figure, Point } from '../figures';
import { arrowOutline, findHandle, hitTestFigure, hitTestSelectionBody, pointInPolygon } from './hitTest';

let id = 1;
function figure(type: Figure['type'], points: Point[], extra: Partial<Figure> = {}): Figure {
  return { id: id++, type, colorIndex: 1, widthIndex: 1, strokeWidth: 8, points, rainbowColorDeg: 0, ratio: 1, ...extra };
}

const pen = figure('pen', [[0, 0], [100, 0], [100, 100]]);
const dot = figure('pen', [[50, 50]]);
const line = figure('line', [[0, 0], [100, 0]]);
const arrow = figure('arrow', [[0, 0], [200, 0]], { widthIndex: 2 });
const rect = figure('rectangle', [[100, 100], [0, 0]]);
const filledRect = figure('rectangle', [[0, 0], [100, 100]], { shapeSettings: { hasFill: true, fillOpacity: 50 } });
const oval = figure('oval', [[0, 0], [200, 100]]);
const filledOval = figure('oval', [[0, 0], [200, 100]], { shapeSettings: { hasFill: true } });
const flatOval = figure('oval', [[0, 0], [200, 8]]);
const text = figure('text', [[10, 10]], { width: 100, height: 50, scale: 2 });

describe('hitTestFigure', () => {
  it.each<[string, Figure, number, number, boolean]>([
    ['pen: 10 px from a segment', pen, 50, 10, true],
    ['pen: 10.5 px from a segment', pen, 50, 10.5, false],
    ['pen: near the second segment', pen, 109, 60, true],
    ['pen: inside the bend, far from both', pen, 50, 50, false],
    ['one-point pen is never hit', dot, 50, 50, false],
    ['line: beyond its end by 10', line, 110, 0, true],
    ['line: beyond its end by 11', line, 111, 0, false],
    ['arrow: on the shaft', arrow, 100, 0, true],
    ['arrow: inside the barbs, beyond 10 px of the shaft', arrow, 180, 15, true],
    ['arrow: above the barb root, outside the outline', arrow, 170, 20, false],
    ['arrow: beside the tail, outside outline and tolerance', arrow, 20, 12, false],
    ['rectangle: 5 px outside the top edge', rect, 50, -5, true],
    ['rectangle: 6 px outside the top edge', rect, 50, -6, false],
    ['rectangle: 5 px inside the left edge', rect, 5, 50, true],
    ['rectangle: in the middle, unfilled', rect, 50, 50, false],
    ['rectangle: beside the top edge but beyond its end', rect, 104, -3, false],
    ['filled rectangle: in the middle', filledRect, 50, 50, true],
    ['oval: on the curve (right end)', oval, 200, 50, true],
    ['oval: just inside the 0.15 band', oval, 193, 50, true],
    ['oval: just outside the 0.15 band', oval, 192, 50, false],
    ['oval: inside, unfilled', oval, 100, 50, false],
    ['filled oval: centre', filledOval, 100, 50, true],
    ['oval: outside its box corner', oval, 195, 95, false],
    ['flat oval: tested as its diagonal', flatOval, 100, 4, true],
    ['flat oval: far from the diagonal', flatOval, 100, 20, false],
    ['text: padded box corner (scale 2)', text, 215, 115, true],
    ['text: just outside the padding', text, 216, 50, false],
    ['text: padding above the top-left', text, 5, 5, true],
  ])('%s', (_what, f, x, y, hit) => {
    expect(hitTestFigure(x, y, f)).toBe(hit);
  });
});

describe('selection body', () => {
  it.each<[string, Figure, number, number, boolean]>([
    ['rectangle: inside, unfilled', rect, 50, 50, true],
    ['rectangle: edge included', rect, 100, 100, true],
    ['rectangle: outside', rect, 101, 50, false],
    ['oval: centre', oval, 100, 50, true],
    ['oval: box corner', oval, 5, 5, false],
    ['arrow: inside outline', arrow, 180, 15, true],
    ['arrow: on the shaft line but beyond the outline tail', arrow, -5, 0, false],
    ['pen has no body', pen, 50, 0, false],
    ['line has no body', line, 50, 0, false],
    ['text has no body', text, 50, 50, false],
  ])('%s', (_what, f, x, y, hit) => {
    expect(hitTestSelectionBody(x, y, f)).toBe(hit);
  });
});

describe('handles', () => {
  it.each<[string, Figure, number, number, string | undefined]>([
    ['line end A', line, 0, 10, 'pointA'],
    ['line end B', line, 100, -10, 'pointB'],
    ['line, 10.1 px from B', line, 110.1, 0, undefined],
    ['rectangle pointC = (x of first, y of second)', rect, 100, 2, 'pointC'],
    ['rectangle pointD = (x of second, y of first)', rect, 2, 100, 'pointD'],
    ['text pointAScale', text, 5, 5, 'pointAScale'],
    ['text pointBScale (scaled box)', text, 215, 115, 'pointBScale'],
    ['text pointCScale', text, 5, 115, 'pointCScale'],
    ['text pointDScale', text, 215, 5, 'pointDScale'],
    ['pen corners do not respond', pen, -5, -5, undefined],
  ])('%s', (_what, f, x, y, handle) => {
    expect(findHandle(x, y, f)).toBe(handle);
  });

  it('tries the handles in order, the first match winning', () => {
    const tiny = figure('rectangle', [[0, 0], [4, 4]]);
    expect(findHandle(2, 2, tiny)).toBe('pointA');
  });
});

describe('arrow outline', () => {
  it('follows the width row, scaled by length, and maps to the arrow frame', () => {
    const outline = arrowOutline([0, 0], [300, 0], 2);
    expect(outline.map(([x, y]) => [Math.round(x * 100) / 100 + 0, Math.round(y * 100) / 100 + 0])).toEqual([
      [0, 3], [262, 12], [260, 36], [300, 0], [260, -36], [262, -12], [0, -3],
    ]);
    // Pointing down: the frame turns with it.
    const down = arrowOutline([0, 0], [0, 100], 0);
    expect(down[3][0]).toBeCloseTo(0);
    expect(down[3][1]).toBeCloseTo(100);
    expect(down[0][0]).toBeCloseTo(-1);
  });

  it('takes row 2 for an unknown width index and a minimum length of 20', () => {
    const short = arrowOutline([0, 0], [5, 0], 9);
    expect(short[3]).toEqual([20, 0]);
    expect(short[0][1]).toBe(1);
  });

  it('stays finite for an arrow of no length', () => {
    for (const [x, y] of arrowOutline([10, 10], [10, 10], 1)) expect(Number.isFinite(x) && Number.isFinite(y)).toBe(true);
  });

  it('even-odd: the inside of a concave polygon', () => {
    const u: Point[] = [[0, 0], [30, 0], [30, 30], [20, 30], [20, 10], [10, 10], [10, 30], [0, 30]];
    expect(pointInPolygon(5, 20, u)).toBe(true);
    expect(pointInPolygon(15, 20, u)).toBe(false);
    expect(pointInPolygon(40, 5, u)).toBe(false);
  });
});
