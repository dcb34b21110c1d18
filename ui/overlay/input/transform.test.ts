import { describe, expect, it } from 'vitest';
import type { Figure, Point, ResizeHandle } from '../figures';
import { moveFigure, resizeFigure } from './transform';

function figure(type: Figure['type'], points: Point[], extra: Partial<Figure> = {}): Figure {
  return { id: 1, type, colorIndex: 1, widthIndex: 1, strokeWidth: 8, points, rainbowColorDeg: 0, ratio: 1, ...extra };
}

const round = (points: Point[]) => points.map(([x, y]) => [Math.round(x * 100) / 100 + 0, Math.round(y * 100) / 100 + 0]);

describe('resizeFigure, two-point figures', () => {
  it.each<[string, Figure['type'], ResizeHandle, [number, number], boolean, number, Point[]]>([
    ['rectangle pointA moves the first point', 'rectangle', 'pointA', [-10, -20], false, 1, [[-10, -20], [100, 50]]],
    ['rectangle pointB moves the second point', 'rectangle', 'pointB', [120, 70], false, 1, [[0, 0], [120, 70]]],
    ['rectangle pointC: first x, second y', 'rectangle', 'pointC', [-5, 80], false, 1, [[-5, 0], [100, 80]]],
    ['rectangle pointD: second x, first y', 'rectangle', 'pointD', [130, -15], false, 1, [[0, -15], [130, 50]]],
    // Opposite corner of pointC is (100, 0); ratio 2 keeps width = 2 x height.
    ['oval pointC with Shift keeps the ratio from the opposite corner', 'oval', 'pointC', [-20, 40], true, 2, [[-20, 0], [100, 60]]],
    ['rectangle pointA with Shift locks against the second point', 'rectangle', 'pointA', [0, 30], true, 2, [[0, 0], [100, 50]]],
    ['line pointB with Shift snaps to 15 degrees round the first point', 'line', 'pointB', [100, 10], true, 1, [[0, 0], [100.5, 0]]],
    ['arrow pointA with Shift snaps round the second point', 'arrow', 'pointA', [0, 45], true, 1, [[-0.12, 50], [100, 50]]],
  ])('%s', (_what, type, handle, [x, y], shift, ratio, expected) => {
    const f = figure(type, [[0, 0], [100, 50]], { ratio });
    resizeFigure(f, handle, { x, y, isShiftPressed: shift });
    expect(round(f.points)).toEqual(round(expected));
  });
});

describe('resizeFigure, text', () => {
  const text = () => figure('text', [[100, 100]], { width: 100, height: 40, scale: 1 });

  it.each<[ResizeHandle, [number, number], number, Point]>([
    // pointBScale sits at (205, 145); 50 px right = +0.5.
    ['pointBScale', [255, 145], 1.5, [100, 100]],
    // pointAScale at (95, 95); 20 px up = 20 / 40 = +0.5, larger than 10 / 100 left.
    ['pointAScale', [85, 75], 1.5, [50, 80]],
    // pointCScale at (95, 145): 30 px left = +0.3; the text grows to the left only.
    ['pointCScale', [65, 145], 1.3, [70, 100]],
    // pointDScale at (205, 95): 8 px up = +0.2; the text grows upwards only.
    ['pointDScale', [205, 87], 1.2, [100, 92]],
  ])('%s keeps the opposite corner fixed', (handle, [x, y], scale, point) => {
    const f = text();
    resizeFigure(f, handle, { x, y, isShiftPressed: true });
    expect(f.scale).toBeCloseTo(scale);
    expect(f.points[0][0]).toBeCloseTo(point[0]);
    expect(f.points[0][1]).toBeCloseTo(point[1]);
  });

  it('stops at the smallest scale', () => {
    const f = text();
    resizeFigure(f, 'pointBScale', { x: -1000, y: -1000, isShiftPressed: false });
    expect(f.scale).toBe(0.2);
  });
});

describe('moveFigure', () => {
  it('moves every point in place', () => {
    const points: Point[] = [[0, 0], [10, 5], [20, 0]];
    const f = figure('pen', points);
    moveFigure(f, { x: 5, y: 5 }, { x: 8, y: 1 });
    expect(f.points).toBe(points);
    expect(points).toEqual([[3, -4], [13, 1], [23, -4]]);
  });
});
