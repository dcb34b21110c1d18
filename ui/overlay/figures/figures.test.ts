// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { getStroke } from 'perfect-freehand';
import {
  APP_SCALE_STEPS,
  STROKE_WIDTHS,
  clampStrokeWidth,
  eventPoint,
  figureCentre,
  figureRatio,
  lockRatio,
  nearestWidthIndex,
  nextFigureId,
  outlineToPath,
  penWidthFor,
  rainbowStops,
  segmentDistance,
  segmentsCross,
  smoothRainbowPoints,
  snapAngle,
  snapAppScale,
  toTool,
  type Figure,
  type Point,
} from './index';

const close = (actual: { x: number; y: number }, x: number, y: number) => {
  expect(actual.x).toBeCloseTo(x, 6);
  expect(actual.y).toBeCloseTo(y, 6);
};

describe('tables', () => {
  it('has the scale steps 50..200 by 5 and four width rows', () => {
    expect(APP_SCALE_STEPS).toHaveLength(31);
    expect([APP_SCALE_STEPS[0], APP_SCALE_STEPS[10], APP_SCALE_STEPS[30]]).toEqual([50, 100, 200]);
    expect(STROKE_WIDTHS.map((r) => r.pen_width)).toEqual([4, 8, 12, 16]);
  });
  it('turns unknown tool names into the pen', () => {
    expect([toTool('oval'), toTool('brush'), toTool(undefined), toTool('constructor')]).toEqual(['oval', 'pen', 'pen', 'pen']);
  });
});

describe('widths and scale', () => {
  it.each([
    ['abc', undefined, 8],
    [undefined, undefined, 8],
    [0.4, 72, 1],
    [500, 150, 150],
    ['12', undefined, 12],
    [12.5, 72, 13],
    [-3, 72, 1],
    [80, undefined, 72],
  ])('clampStrokeWidth(%j, %j) = %d', (value, max, expected) => {
    expect(clampStrokeWidth(value, max)).toBe(expected);
  });
  it.each([[10, 1], [100, 3], [0, 0], [6, 0], [14, 2], [12, 2]])('nearestWidthIndex(%d) = %d', (w, i) => {
    expect(nearestWidthIndex(w)).toBe(i);
  });
  it.each([[52.5, 50], [131, 130], ['x', 100], [1000, 200], [-5, 50], ['77.5', 75], [100, 100]])('snapAppScale(%j) = %d', (v, s) => {
    expect(snapAppScale(v)).toBe(s);
  });
  it('reads pen widths with the thin row for unknown indexes', () => {
    expect([0, 1, 2, 3, 4, -1, 1.5].map(penWidthFor)).toEqual([4, 8, 12, 16, 4, 4, 4]);
  });
});

describe('rainbowStops', () => {
  it('lists one stop per degree, and one stop twice over a short distance', () => {
    expect(rainbowStops([0, 0], [10, 0], 20)).toEqual([expect.closeTo(0.3, 9), ['hsl(20, 70%, 60%)', 'hsl(20, 70%, 60%)']]);
    const [d, stops] = rainbowStops([0, 0], [0, 100], 358, 0.06);
    expect(d).toBeCloseTo(6, 9);
    expect(stops).toEqual([358, 359, 0, 1, 2, 3, 4].map((h) => `hsl(${h}, 70%, 60%)`));
  });
  it('gives two valid stops for points that are not numbers', () => {
    expect(rainbowStops([NaN, 0], [0, 0], 5)).toEqual([0, ['hsl(5, 70%, 60%)', 'hsl(5, 70%, 60%)']]);
  });
});

describe('geometry', () => {
  it('reads page coordinates, then client coordinates, from the native event', () => {
    expect(eventPoint({ pageX: 3, pageY: 4, clientX: 9, clientY: 9 })).toEqual({ x: 3, y: 4 });
    expect(eventPoint({ clientX: 5, clientY: 6 })).toEqual({ x: 5, y: 6 });
    expect(eventPoint({ nativeEvent: { pageX: 0, pageY: 7 }, pageX: 1, pageY: 1 })).toEqual({ x: 0, y: 7 });
    expect(eventPoint({})).toEqual({ x: 0, y: 0 });
  });

  it.each([
    [5, 5, [0, 0], [10, 0], 5],
    [-3, 4, [0, 0], [10, 0], 5],
    [13, 4, [0, 0], [10, 0], 5],
    [3, 4, [0, 0], [0, 0], 5],
    [1, 1, [0, 0], [2, 2], 0],
  ] as Array<[number, number, Point, Point, number]>)('segmentDistance(%d, %d, %j, %j) = %d', (x, y, a, b, d) => {
    expect(segmentDistance(x, y, a, b)).toBeCloseTo(d, 9);
  });

  it.each([
    [[0, 0], [10, 10], [0, 10], [10, 0], true],
    [[0, 0], [10, 0], [5, 0], [5, 10], false], // touching
    [[0, 0], [10, 0], [2, 0], [8, 0], false], // collinear
    [[0, 0], [10, 0], [0, 1], [10, 1], false],
    [[0, 0], [2, 2], [5, 0], [0, 5], false], // the lines cross, the segments stop short
  ] as Array<[Point, Point, Point, Point, boolean]>)('segmentsCross(%j, %j, %j, %j) = %s', (a, b, c, d, expected) => {
    expect(segmentsCross(a, b, c, d)).toBe(expected);
  });

  it('snaps to 15 degree steps in every quadrant and keeps the length', () => {
    close(snapAngle(0, 0, 29, 1), 29, 1);
    close(snapAngle(0, 0, 100, 10), Math.hypot(100, 10), 0);
    const step = Math.PI / 12;
    const cases: Array<[number, number, number]> = [
      [100, 30, step], // 16.7 deg -> 15
      [-100, 30, 11 * step], // 163.3 -> 165
      [-100, -30, -11 * step],
      [30, -100, -5 * step], // -73.3 -> -75
      [0, -50, -6 * step],
      [-50, 0, Math.PI],
    ];
    for (const [x, y, angle] of cases) {
      const length = Math.hypot(x, y);
      close(snapAngle(10, 20, 10 + x, 20 + y), 10 + length * Math.cos(angle), 20 + length * Math.sin(angle));
    }
  });

  it('locks the ratio with the larger relative extent', () => {
    close(lockRatio(0, 0, 50, 10, 2), 50, 25);
    close(lockRatio(0, 0, -10, 40, 2), -80, 40);
    close(lockRatio(0, 0, -40, -10, 1), -40, -40);
    close(lockRatio(10, 10, 10, 10, 1), 10, 10.01);
    close(lockRatio(0, 0, 30, -5, 3), 30, -10);
  });

  it('keeps coordinates finite for any ratio', () => {
    for (const ratio of [NaN, 0, -1, Infinity]) {
      const p = lockRatio(0, 0, 20, 10, ratio);
      expect(Number.isFinite(p.x) && Number.isFinite(p.y)).toBe(true);
    }
  });

  const two = (a: Point, b: Point) => ({ points: [a, b] });
  it.each([
    [two([0, 0], [30, 15]), 2],
    [two([30, 15], [0, 0]), 2],
    [two([0, 0], [10, 0]), 50],
    [two([0, 0], [1, 1000]), 0.02],
    [two([0, 0], [1000, 1]), 50],
    [two([4, 4], [4, 4]), 1],
    [{ points: [[0, 0]] as Point[] }, 1],
  ])('figureRatio(%j) = %d', (figure, ratio) => {
    expect(figureRatio(figure)).toBe(ratio);
  });

  it('centres boxes, text boxes included', () => {
    const base = { id: 1, colorIndex: 1, widthIndex: 0, rainbowColorDeg: 0 };
    expect(figureCentre({ ...base, type: 'pen', points: [[0, 0], [10, 4], [6, 20]] } as Figure)).toEqual({ x: 5, y: 10 });
    expect(figureCentre({ ...base, type: 'text', points: [[10, 10]], width: 40, height: 10, scale: 2 } as Figure)).toEqual({ x: 50, y: 20 });
  });
});

describe('outlineToPath', () => {
  it('writes an exact quadratic path', () => {
    expect(outlineToPath([])).toBe('');
    expect(outlineToPath([[0, 0], [10, 0], [10, 5]])).toBe('M 0 0 Q 0 0 5 0 10 0 10 2.5 10 5 5 2.5 Z');
    expect(outlineToPath([[1.5, 2]])).toBe('M 1.5 2 Q 1.5 2 1.5 2 Z');
  });
  it('writes a path for a real outline', () => {
    const outline = getStroke([[0, 0], [20, 20], [40, 0]], { size: 8 });
    const path = outlineToPath(outline);
    expect(path.startsWith(`M ${outline[0][0]} ${outline[0][1]} Q `)).toBe(true);
    expect(path.split(' ')).toHaveLength(4 + 4 * outline.length + 1);
  });
});

describe('smoothRainbowPoints', () => {
  it('returns an empty list unchanged and starts at the first point', () => {
    const empty: Point[] = [];
    expect(smoothRainbowPoints(empty, 8)).toBe(empty);
    expect(smoothRainbowPoints([[3, 4]], 8)).toEqual([[3, 4]]);
  });
  it('drops jitter within the radius and trails by exactly the radius', () => {
    // size 8 -> radius 4; size 40 is capped at radius 6
    expect(smoothRainbowPoints([[0, 0], [2, 1], [3, -2], [0, 3]], 8)).toEqual([[0, 0]]);
    const [, second] = smoothRainbowPoints([[0, 0], [20, 0]], 8);
    expect(second[0]).toBeCloseTo(16, 9);
    expect(second[1]).toBeCloseTo(0, 9);
    const capped = smoothRainbowPoints([[0, 0], [20, 0]], 40);
    expect(capped[1][0]).toBeCloseTo(14, 9);
  });
});

describe('nextFigureId', () => {
  it('stays near the clock', () => {
    const id = nextFigureId();
    expect(Math.abs(id - Date.now())).toBeLessThan(60_000 + 10);
  });
  it('never hands out one id twice, even within one millisecond or when the clock goes back', () => {
    const ids = [nextFigureId(5_000_000_000_000), nextFigureId(5_000_000_000_000), nextFigureId(4_000_000_000_000), nextFigureId()];
    expect(new Set(ids).size).toBe(4);
    expect(ids).toEqual([...ids].sort((a, b) => a - b));
    expect(ids[1]).toBe(5_000_000_000_001);
  });
});
