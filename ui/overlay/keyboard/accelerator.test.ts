import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetPalette } from '../../shared/palette';
import { makeOverlay, type KeyInit, type Overlay } from '../app/testing/overlayHarness';
import { matchAccelerator, type AcceleratorEvent } from './accelerator';

const event = (init: Partial<AcceleratorEvent>): AcceleratorEvent => ({
  key: '', metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...init,
});

beforeEach(() => {
  vi.useFakeTimers();
  resetPalette();
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('matchAccelerator takes the character the layout gives', () => {
  it.each<[string, string, Partial<AcceleratorEvent>, boolean]>([
    // AZERTY: the comma sits where QWERTY has M, A where it has Q.
    ['AZERTY comma', 'Control+,', { key: ',', code: 'KeyM', ctrlKey: true }, true],
    ['AZERTY M position is no M', 'Control+M', { key: ',', code: 'KeyM', ctrlKey: true }, false],
    ['AZERTY A on the Q position', 'Alt+A', { key: 'a', code: 'KeyQ', altKey: true }, true],
    ['AZERTY Q position is no Q', 'Alt+Q', { key: 'a', code: 'KeyQ', altKey: true }, false],
    ['AZERTY 1 without Shift gives "&"', 'Control+1', { key: '&', code: 'Digit1', ctrlKey: true }, true],
    // German: Y and Z change places.
    ['German Y', 'Control+Alt+Y', { key: 'y', code: 'KeyZ', ctrlKey: true, altKey: true }, true],
    ['German Y position is no Z', 'Control+Alt+Z', { key: 'y', code: 'KeyZ', ctrlKey: true, altKey: true }, false],
    ['German "ü" is not the "[" of its position', 'Control+[', { key: 'ü', code: 'BracketLeft', ctrlKey: true }, false],
    ['a dead key', 'Control+=', { key: 'Dead', code: 'Equal', ctrlKey: true }, false],
    // Dvorak: B sits where QWERTY has N, X where it has B.
    ['Dvorak B', 'Control+B', { key: 'b', code: 'KeyN', ctrlKey: true }, true],
    ['Dvorak B position is no B', 'Control+B', { key: 'x', code: 'KeyB', ctrlKey: true }, false],
    // No character a binding can hold: the letter or digit of the position.
    ['Shift+1 gives "!"', 'Control+Shift+1', { key: '!', code: 'Digit1', ctrlKey: true, shiftKey: true }, true],
    ['a Cyrillic letter', 'Control+Alt+Z', { key: 'я', code: 'KeyZ', ctrlKey: true, altKey: true }, true],
    ['a keypad digit', 'Control+1', { key: '1', code: 'Numpad1', ctrlKey: true }, true],
    ['a blank is the space bar', 'Control+Space', { key: ' ', code: '', ctrlKey: true }, true],
    ['the space bar giving no blank', 'Control+Space', { key: 'Unidentified', code: 'Space', ctrlKey: true }, true],
    ['a key by its name', 'Control+F5', { key: 'F5', code: 'F5', ctrlKey: true }, true],
    // The Meta key counts like every other modifier.
    ['Meta', 'Meta+B', { key: 'b', code: 'KeyB', metaKey: true }, true],
    ['Meta not held', 'Meta+B', { key: 'b', code: 'KeyB' }, false],
    ['Control is not Meta', 'Meta+B', { key: 'b', code: 'KeyB', ctrlKey: true }, false],
    ['Meta held as well', 'Control+B', { key: 'b', code: 'KeyB', ctrlKey: true, metaKey: true }, false],
  ])('%s: %s', (_what, text, init, matches) => {
    expect(matchAccelerator(event(init), text, false)).toBe(matches);
  });

  it('never matches a repeat', () => {
    expect(matchAccelerator(event({ key: ',', code: 'Comma', ctrlKey: true }), 'Control+,', true)).toBe(false);
  });
});

describe('a binding pressed again', () => {
  // The web view marks a press as a repeat when it saw no release since the
  // key's last press; the release of a press that hid the window went to
  // whichever window had the keyboard next.
  it.each<[string, (o: Overlay) => void, KeyInit, (o: Overlay) => boolean]>([
    ['the toolbar binding', () => undefined, { key: 'b', code: 'KeyB', ctrl: true }, (o) => o.state().showToolbar],
    [
      'the whiteboard binding with the drawings hidden',
      (o) => o.key({ key: 'i', code: 'KeyI', ctrl: true }),
      { key: 'k', code: 'KeyK', ctrl: true },
      (o) => o.state().showWhiteboard,
    ],
  ])('%s acts once while held, and again when marked a repeat after the window lost the focus', (_what, prepare, press, shown) => {
    const o = makeOverlay();
    prepare(o);
    const before = shown(o);
    o.key(press);
    o.key({ ...press, repeat: true });
    expect(shown(o)).toBe(!before);
    o.controller.focusLost();
    o.key({ ...press, repeat: true });
    expect(shown(o)).toBe(before);
  });
});

describe('the default bindings on other layouts', () => {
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
