import { describe, expect, it } from 'vitest';
import type { Figure, Point } from '../figures';
import { eraseWith, eraserTouches } from './eraser';

let id = 1;
function figure(type: Figure['type'], points: Point[], extra: Partial<Figure> = {}): Figure {
  return { id: id++, type, colorIndex: 1, widthIndex: 1, strokeWidth: 8, points, rainbowColorDeg: 0, ratio: 1, ...extra };
}

const pen = figure('pen', [[0, 50], [100, 50]]);
const dot = figure('pen', [[50, 50]]);
const line = figure('line', [[0, 50], [100, 50]]);
const rect = figure('rectangle', [[0, 0], [100, 100]]);
const oval = figure('oval', [[0, 0], [200, 100]]);
const arrow = figure('arrow', [[0, 0], [300, 0]], { widthIndex: 2 });
const text = figure('text', [[0, 0]], { width: 100, height: 40, scale: 1 });

describe('eraserTouches', () => {
  it.each<[string, Figure, Point[], boolean]>([
    ['pen: tip within 10 px', pen, [[50, 60]], true],
    ['pen: tip 11 px away', pen, [[50, 61]], false],
    ['pen: a fast sweep whose last segment crosses it', pen, [[50, 0], [50, 100]], true],
    ['pen: an older segment crossing does not count', pen, [[40, 0], [40, 100], [60, 100]], false],
    ['one-point pen: within 10 px of its point', dot, [[57, 57]], true],
    ['one-point pen: 11 px away', dot, [[61, 50]], false],
    ['line: crossing segment', line, [[30, 20], [30, 80]], true],
    ['line: segment ending on it exactly does not cross, but the tip touches', line, [[30, 20], [30, 50]], true],
    ['rectangle: tip on the edge band', rect, [[50, 104]], true],
    ['rectangle: tip inside an unfilled box', rect, [[50, 50]], false],
    ['rectangle: sweep across the right edge', rect, [[80, 50], [120, 50]], true],
    ['rectangle: sweep inside, crossing nothing', rect, [[20, 50], [80, 50]], false],
    ['oval: sweep through the 32-gon', oval, [[103, 70], [103, 130]], true],
    ['oval: sweep outside', oval, [[300, 0], [300, 100]], false],
    ['arrow: tip inside the outline', arrow, [[280, 10]], true],
    ['arrow: sweep across the shaft', arrow, [[100, -30], [100, 30]], true],
    ['arrow: tip 8 px beside the thin tail is outside the outline', arrow, [[30, 8]], false],
    ['text: tip in the padding', text, [[104, 44]], true],
    ['text: sweep crossing the unpadded box edge', text, [[50, -20], [50, 20]], true],
    ['text: sweep crossing only the padding', text, [[-3, -20], [-3, 60]], false],
  ])('%s', (_what, f, trail, touched) => {
    expect(eraserTouches(trail, f)).toBe(touched);
  });

  it('an empty trail touches nothing', () => {
    expect(eraserTouches([], pen)).toBe(false);
  });
});

describe('eraseWith', () => {
  it('removes every touched figure in z-order, hidden ones included', () => {
    const under = figure('pen', [[0, 10], [100, 10]]);
    const over = figure('rectangle', [[0, 0], [100, 20]], { shapeSettings: { hasFill: true } });
    const apart = figure('pen', [[0, 300], [100, 300]]);
    const { kept, removed } = eraseWith([[50, 10]], [under, apart, over]);
    expect(removed).toEqual([under, over]);
    expect(kept).toEqual([apart]);
  });
});
