// What the recorder makes of a key press: the modifiers held, in a fixed
// order, and the main key as the bindings are matched (the character the
// layout gives, see keyToken), and whether such a list may become a
// shortcut. The reserved combinations are then those the user pressed.
import { keyFromCode, keyToken } from '../../shared/accelerator';

export { keyFromCode, keyToken };

export const MODIFIERS: readonly string[] = Object.freeze(['Meta', 'Control', 'Alt', 'Shift']);

// Copy, paste, undo, redo, settings, quit and close belong to the program.
export const RESERVED_SHORTCUTS: readonly string[] = Object.freeze([
  'Meta+C',
  'Control+C',
  'Meta+V',
  'Control+V',
  'Meta+Z',
  'Meta+Shift+Z',
  'Control+Z',
  'Control+Shift+Z',
  'Meta+,',
  'Control+,',
  'Meta+Q',
  'Control+Q',
  'Meta+W',
  'Control+W',
]);

export interface KeyState {
  key: string;
  code: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

// The Meta key is recorded only on a Mac, where it is the primary modifier;
// elsewhere it belongs to the desktop.
export function keysFromEvent(event: KeyState, mac: boolean): string[] {
  const keys: string[] = [];
  if (mac) {
    if (event.metaKey) keys.push('Meta');
    else if (event.ctrlKey) keys.push('Control');
  } else if (event.ctrlKey) {
    keys.push('Control');
  }
  if (event.altKey) keys.push('Alt');
  if (event.shiftKey) keys.push('Shift');
  const main = keyToken(event);
  if (main !== null) keys.push(main);
  return keys;
}

export function isValidShortcut(keys: readonly string[], allowLoneKey: boolean): boolean {
  if (keys.length === 0) return false;
  const isModifier = (key: string) => MODIFIERS.includes(key);
  const hasMain = keys.some((key) => !isModifier(key));
  if (allowLoneKey && keys.length === 1 && hasMain) return true;
  const hasModifier = keys.some(isModifier);
  return hasMain && (hasModifier || allowLoneKey) && !RESERVED_SHORTCUTS.includes(keys.join('+'));
}
