import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { RippleEffect } from './RippleEffect';

afterEach(cleanup);

describe('RippleEffect', () => {
  it('shows one ring of its own at each click point', () => {
    const { container, rerender } = render(<RippleEffect rippleEffects={[{ id: 1, points: [30, 40] }]} />);
    const first = container.querySelector('.ripple-loader') as HTMLElement;
    rerender(<RippleEffect rippleEffects={[{ id: 1, points: [30, 40] }, { id: 2, points: [300, 200] }]} />);
    const rings = [...container.querySelectorAll<HTMLElement>('#ripple-wrapper > .ripple-loader')];
    expect(rings.map((r) => [r.style.left, r.style.top])).toEqual([
      ['30px', '40px'],
      ['300px', '200px'],
    ]);
    // the first ring is the same element: its animation is not played again
    expect(rings[0]).toBe(first);
    expect(rings.every((r) => r.children.length === 1 && r.firstElementChild!.tagName === 'SPAN')).toBe(true);
  });
});
