import { describe, expect, it } from 'vitest';
import { placeSubmenu, type SubmenuPlacementInput } from './placement';

const windowSize = { windowWidth: 1280, windowHeight: 720 };
const box = (left: number, top: number, width: number, height: number) => ({ left, top, width, height });

function place(patch: Partial<SubmenuPlacementInput>) {
  return placeSubmenu({ orientation: 'horizontal', toolbar: box(5, 5, 900, 46), anchor: box(100, 10, 36, 36), popover: box(0, 0, 300, 48), scale: 1, ...windowSize, ...patch });
}

describe('popover placement', () => {
  it('centres a bar popover under its item', () => {
    expect(place({ anchor: box(500, 10, 36, 36) })).toEqual({ left: 363, arrowOffset: 150 });
  });

  it('keeps 8 px from the window edge and the arrow 14 px in from its own', () => {
    // the item's centre is 10 px from the window's left edge
    expect(place({ anchor: box(0, 10, 20, 36) })).toEqual({ left: 3, arrowOffset: 14 });
    expect(place({ toolbar: box(400, 5, 900, 46), anchor: box(1260, 10, 20, 36) })).toEqual({ left: 572, arrowOffset: 286 });
  });

  it('works in the toolbar units of a scaled toolbar', () => {
    // scale 2: the 300 px popover is 150 units wide
    expect(place({ scale: 2, toolbar: box(100, 5, 1800, 92), anchor: box(500, 10, 72, 72) })).toEqual({ left: 143, arrowOffset: 75 });
  });

  it('puts the panel popover 8 px under the item', () => {
    // the popover may reach out of the panel's left side, down to 8 px from the window edge
    expect(place({ orientation: 'panel', toolbar: box(20, 20, 332, 400), anchor: box(60, 80, 56, 52) })).toEqual({ left: -12, top: 120, arrowOffset: 80 });
  });

  it('centres a vertical popover beside its item, within the window height', () => {
    const vertical = { orientation: 'vertical' as const, toolbar: box(5, 100, 48, 600), popover: box(0, 0, 320, 48) };
    expect(place({ ...vertical, anchor: box(11, 300, 36, 36) })).toEqual({ top: 194, arrowOffset: 24 });
    expect(place({ ...vertical, anchor: box(11, 700, 36, 20) })).toEqual({ top: 564, arrowOffset: 34 });
  });

  it('sets a wheel popover beside the disc on the side of its item', () => {
    const wheel = { orientation: 'wheel' as const, toolbar: box(300, 200, 296, 296), popover: box(0, 0, 200, 48) };
    // an item right of the centre, level with it: the half chord is the radius
    expect(place({ ...wheel, anchor: box(560, 328, 40, 40) })).toEqual({ left: 306, top: 124, arcRadius: '22px 120px 120px 22px' });
    expect(place({ ...wheel, anchor: box(300, 328, 40, 40) })).toEqual({ left: -210, top: 124, arcRadius: '120px 22px 22px 120px' });
    // an item at the top: 148 - 44 - 48 = 56 units above the centre line, so a shorter chord
    const top = place({ ...wheel, anchor: box(428, 200, 40, 40) });
    expect(top.top).toBe(-4);
    expect(top.left).toBe(Math.round(148 + Math.sqrt(148 ** 2 - 104 ** 2) + 10));
  });

  it('chooses the roomier side for an item at the centre line', () => {
    const wheel = { orientation: 'wheel' as const, popover: box(0, 0, 200, 48), anchor: box(428, 328, 40, 40) };
    expect(place({ ...wheel, toolbar: box(300, 200, 296, 296) }).arcRadius).toBe('22px 120px 120px 22px');
    expect(place({ ...wheel, toolbar: box(900, 200, 296, 296), anchor: box(1028, 328, 40, 40) }).arcRadius).toBe('120px 22px 22px 120px');
  });
});
