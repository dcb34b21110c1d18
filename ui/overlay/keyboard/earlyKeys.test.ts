import { describe, expect, it } from 'vitest';
import { holdEarlyKeys, takeEarlyKeys } from './earlyKeys';

describe('keys held while the overlay starts', () => {
  it('keeps key and focus events in order, marks an Escape handled as it comes, and stops at the take', () => {
    holdEarlyKeys(window);
    const sent = [
      new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }),
      new KeyboardEvent('keyup', { key: 'Escape', cancelable: true }),
      new KeyboardEvent('keydown', { key: '2', cancelable: true }),
      new FocusEvent('blur'),
      new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }),
    ];
    for (const event of sent) window.dispatchEvent(event);
    const held = takeEarlyKeys();
    expect(held).toEqual(sent);
    expect(sent.map((event) => event.defaultPrevented)).toEqual([true, false, false, false, true]);

    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }));
    expect(takeEarlyKeys()).toEqual([]);
  });
});
