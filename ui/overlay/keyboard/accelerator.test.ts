import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetPalette } from '../../shared/palette';
import { makeOverlay } from '../app/testing/overlayHarness';
import { matchAccelerator, type AcceleratorEvent } from './accelerator';

const event = (init: Partial<AcceleratorEvent>): AcceleratorEvent => ({
  key: '', metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...init,
});

describe('matchAccelerator takes the character the layout gives', () => {
  it.each<[string, string, Partial<AcceleratorEvent>, boolean]>([
    // AZERTY: the comma sits where QWERTY has M, A where it has Q.
    ['AZERTY comma', 'Control+,', { key: ',', code: 'KeyM', ctrlKey: true }, true],
    ['AZERTY M position is no M', 'Control+M', { key: ',', code: 'KeyM', ctrlKey: true }, false],
    ['AZERTY A on the Q position', 'Alt+A', { key: 'a', code: 'KeyQ', altKey: true }, true],
    ['AZERTY Q position is no Q', 'Alt+Q', { key: 'a', code: 'KeyQ', altKey: true }, false],
    // Dvorak: B sits where QWERTY has N, X where it has B.
    ['Dvorak B', 'Control+B', { key: 'b', code: 'KeyN', ctrlKey: true }, true],
    ['Dvorak B position is no B', 'Control+B', { key: 'x', code: 'KeyB', ctrlKey: true }, false],
    ['Shift+1 gives "!"', 'Control+Shift+1', { key: '!', code: 'Digit1', ctrlKey: true, shiftKey: true }, false],
    ['a keypad digit', 'Control+1', { key: '1', code: 'Numpad1', ctrlKey: true }, true],
    ['a blank is the space bar', 'Control+Space', { key: ' ', code: '', ctrlKey: true }, true],
    ['the space bar giving no blank', 'Control+Space', { key: 'Unidentified', code: 'Space', ctrlKey: true }, true],
    ['a repeat', 'Control+,', { key: ',', code: 'Comma', ctrlKey: true, repeat: true }, false],
  ])('%s: %s', (_what, text, init, matches) => {
    expect(matchAccelerator(event(init), text)).toBe(matches);
  });
});

describe('the default bindings on other layouts', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    resetPalette();
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('Ctrl with the comma opens the settings on AZERTY, and the key on the comma position does not', () => {
    const o = makeOverlay();
    const azerty = o.key({ key: ',', code: 'KeyM', ctrl: true });
    expect(o.bridge.invokeOpenSettings).toHaveBeenCalledTimes(1);
    expect(azerty.preventDefault).toHaveBeenCalled();
    // AZERTY's semicolon sits on QWERTY's comma position.
    o.key({ key: ';', code: 'Comma', ctrl: true });
    expect(o.bridge.invokeOpenSettings).toHaveBeenCalledTimes(1);
  });

  it('on Dvorak the letter bindings follow the letters, not their QWERTY positions', () => {
    // Dvorak puts X on the B position, B on N, K on V, N on L and L on P.
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    o.key({ key: 'x', code: 'KeyB', ctrl: true });
    expect(o.state().showToolbar).toBe(true);
    o.key({ key: 'b', code: 'KeyN', ctrl: true });
    expect(o.state().showToolbar).toBe(false);
    o.key({ key: 'k', code: 'KeyV', ctrl: true });
    expect(o.state().showWhiteboard).toBe(true);
    o.key({ key: 'n', code: 'KeyL', ctrl: true });
    expect(o.figures()).toHaveLength(1);
    o.key({ key: 'l', code: 'KeyP', ctrl: true });
    expect(o.figures()).toEqual([]);
  });
});
