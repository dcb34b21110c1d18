import { afterEach, describe, expect, it } from 'vitest';

import { detectMac, formatAccelerator, formatKeyPart, formatKeyParts, normalizeModifierToken } from './accelerator';

type BridgeHolder = { electronAPI?: unknown };

afterEach(() => {
  delete (window as BridgeHolder).electronAPI;
});

describe('formatAccelerator', () => {
  it.each([
    ['CmdOrCtrl+B', false, 'Ctrl+B'],
    ['Control+B', false, 'Ctrl+B'],
    ['CmdOrCtrl+B', true, '⌘B'],
    ['Control+B', true, '⌃B'],
    ['CmdOrCtrl+Shift+D', false, 'Ctrl+Shift+D'],
    ['CmdOrCtrl+Shift+D', true, '⌘⇧D'],
    ['Meta+Alt+K', false, 'Win+Alt+K'],
    ['Super+Option+K', true, '⌘⌥K'],
    ['Ctrl+1', false, 'Ctrl+1'],
    ['CommandOrControl+Space', false, 'Ctrl+Space'],
    ['F5', false, 'F5'],
    ['shift+f5', false, 'Shift+f5'],
    ['[NULL]', false, ''],
    ['[NULL]', true, ''],
    ['', false, ''],
  ])('%j (mac %s) shows %j', (text, mac, shown) => {
    expect(formatAccelerator(text, mac)).toBe(shown);
  });

  it('shows nothing for a missing text', () => {
    expect(formatAccelerator(undefined, false)).toBe('');
    expect(formatAccelerator(null, true)).toBe('');
  });
});

describe('key parts', () => {
  it('names every modifier alias, in any letter case, and leaves other tokens alone', () => {
    expect(['COMMAND', 'cmd', 'Ctrl', 'opt', 'Shift', 'Hyper', 'constructor', ''].map(normalizeModifierToken)).toEqual([
      'meta', 'meta', 'control', 'alt', 'shift', null, null, null,
    ]);
    expect(['CmdOrCtrl', 'Control', 'Meta', 'Alt', 'Shift', 'K', ''].map((t) => formatKeyPart(t, false))).toEqual([
      'Ctrl', 'Ctrl', 'Win', 'Alt', 'Shift', 'K', '',
    ]);
    expect(['CmdOrCtrl', 'Control', 'Meta', 'Alt', 'Shift', 'K'].map((t) => formatKeyPart(t, true))).toEqual([
      '⌘', '⌃', '⌘', '⌥', '⇧', 'K',
    ]);
  });

  it('joins with " + " on Linux, with nothing on a Mac, or with the separator given', () => {
    expect(formatKeyParts(['Control', 'Shift', 'Z'], false)).toBe('Ctrl + Shift + Z');
    expect(formatKeyParts(['Control', 'Shift', 'Z'], true)).toBe('⌃⇧Z');
    expect(formatKeyParts(['Control', 'Z'], false, ' / ')).toBe('Ctrl / Z');
  });
});

describe('detectMac', () => {
  it('takes the bridge flag when it is a boolean, else the platform text', () => {
    (window as BridgeHolder).electronAPI = { isMac: true };
    expect(detectMac()).toBe(true);
    expect(formatKeyPart('CmdOrCtrl')).toBe('⌘');
    (window as BridgeHolder).electronAPI = { isMac: false };
    expect(detectMac()).toBe(false);
    (window as BridgeHolder).electronAPI = { isMac: 'yes' };
    expect(detectMac()).toBe(/mac/i.test(navigator.platform));
  });
});
