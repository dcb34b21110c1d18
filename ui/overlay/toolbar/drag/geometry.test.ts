import { describe, expect, it } from 'vitest';
import { clampToWindow, edgeRatios, getWorkArea, nearestEdge, orientationForEdge, snapToEdge, stickToMargins } from './geometry';

const W = 1920;
const H = 1080;
const bar = { width: 600, height: 48 };

describe('work area', () => {
  it.each([
    ['no screen', null],
    ['no size', { availLeft: 0, availTop: 0 }],
    ['a zero width', { availWidth: 0, availHeight: 1000 }],
    ['a size that is no number', { availWidth: '1920', availHeight: 1040 }],
  ])('is the whole window with %s', (_what, screen) => {
    expect(getWorkArea(W, H, screen as never)).toEqual({ left: 0, top: 0, right: W, bottom: H, width: W, height: H });
  });

  it('is the part of the window over the available area', () => {
    // a top panel of 32 px and a dock of 64 px on the left; the window covers the monitor
    expect(getWorkArea(W, H, { availLeft: 64, availTop: 32, availWidth: W - 64, availHeight: H - 32 }, 0, 0)).toEqual({ left: 64, top: 32, right: W, bottom: H, width: W - 64, height: H - 32 });
    // a window on the second monitor: its own screen offset counts
    expect(getWorkArea(W, H, { availLeft: 1920, availTop: 0, availWidth: 1920, availHeight: 1040 }, 1920, 0)).toEqual({ left: 0, top: 0, right: W, bottom: 1040, width: W, height: 1040 });
    // an area that lies beyond the window is clamped into it
    expect(getWorkArea(800, 600, { availLeft: -100, availTop: 700, availWidth: 2000, availHeight: 100 }, 0, 0)).toEqual({ left: 0, top: 600, right: 800, bottom: 600, width: 800, height: 0 });
  });
});

describe('plain drag', () => {
  it.each([
    [15, 500, 5],
    [25, 500, 25],
    [1305, 500, 1315],
    [1290, 500, 1290],
  ])('dropped at x %d lands at x %d', (x, y, expected) => {
    const stuck = stickToMargins({ x, y }, bar, W, H);
    expect(clampToWindow(stuck, bar, W, H).x).toBe(expected);
  });

  it('holds vertically at the margin too', () => {
    expect(stickToMargins({ x: 100, y: 10 }, bar, W, H).y).toBe(5);
    expect(stickToMargins({ x: 100, y: 1020 }, bar, W, H).y).toBe(H - 5 - 48);
  });

  it('keeps a toolbar larger than the window at 5, 5', () => {
    expect(clampToWindow({ x: 300, y: -40 }, { width: 2500, height: 1200 }, W, H)).toEqual({ x: 5, y: 5 });
    expect(clampToWindow({ x: -30, y: 4000 }, bar, W, H)).toEqual({ x: 5, y: H - 5 - 48 });
  });
});

describe('magnetic border', () => {
  const area = { left: 0, top: 0, right: 1920, bottom: 1040, width: 1920, height: 1040 };

  it('finds the nearest edge by share of the work area', () => {
    const ratios = edgeRatios({ x: 100, y: 500 }, bar, area);
    expect(ratios.left).toBeCloseTo(0.052, 3);
    expect(ratios.right).toBeCloseTo(0.635, 3);
    expect(ratios.top).toBeCloseTo(0.481, 3);
    expect(ratios.bottom).toBeCloseTo(0.473, 3);
    expect(nearestEdge({ x: 100, y: 500 }, bar, area)).toBe('left');
    expect(nearestEdge({ x: 700, y: 960 }, bar, area)).toBe('bottom');
  });

  it('breaks ties in the order left, right, top, bottom', () => {
    const square = { left: 0, top: 0, right: 1000, bottom: 1000, width: 1000, height: 1000 };
    expect(nearestEdge({ x: 450, y: 450 }, { width: 100, height: 100 }, square)).toBe('left');
    expect(nearestEdge({ x: 900, y: 0 }, { width: 100, height: 100 }, square)).toBe('right');
  });

  it.each([
    ['left', 'horizontal', 'vertical'],
    ['right', 'vertical', 'vertical'],
    ['top', 'vertical', 'horizontal'],
    ['bottom', 'horizontal', 'horizontal'],
    ['left', 'panel', 'panel'],
    ['top', 'wheel', 'wheel'],
  ] as const)('at the %s edge a %s toolbar becomes %s', (edge, current, target) => {
    expect(orientationForEdge(edge, current)).toBe(target);
  });

  it('sticks to the edge at 8 px, keeping the other coordinate within reach', () => {
    const turned = { width: 48, height: 600 };
    expect(snapToEdge('left', { x: 100, y: 500 }, turned, area)).toEqual({ x: 8, y: 432 });
    expect(snapToEdge('right', { x: 100, y: 20 }, turned, area)).toEqual({ x: 1864, y: 20 });
    expect(snapToEdge('top', { x: 1500, y: 500 }, bar, area)).toEqual({ x: 1312, y: 8 });
    expect(snapToEdge('bottom', { x: 0.4, y: 500 }, bar, area)).toEqual({ x: 8, y: 984 });
    // a work area smaller than the toolbar: the low bounds win
    expect(snapToEdge('right', { x: 10, y: 10 }, { width: 400, height: 400 }, { left: 0, top: 0, right: 300, bottom: 300, width: 300, height: 300 })).toEqual({ x: 8, y: 8 });
  });
});
