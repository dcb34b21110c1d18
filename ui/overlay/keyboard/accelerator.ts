// Accelerator texts of the settings ("Control+Shift+B") against key events.
// Modifiers must match exactly, so Control+B is not Control+Shift+B. The main
// key is read as the recorder reads it: the character the layout gives, not
// the key's position, so the default Ctrl+, opens the settings where the
// comma sits elsewhere (AZERTY), Ctrl+B is the key labelled B on a Dvorak
// keyboard, and a binding recorded on a German layout answers to the keys
// that were pressed.
import { keyToken } from '../../shared/accelerator';

export interface ParsedAccelerator {
  wantMeta: boolean;
  wantCtrl: boolean;
  wantAlt: boolean;
  wantShift: boolean;
  mainKey: string;
}

export interface AcceleratorEvent {
  key: string;
  code?: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/** Nothing for an empty text or "[NULL]", the mark of a removed binding. */
export function parseAccelerator(text: string | null | undefined): ParsedAccelerator | null {
  if (typeof text !== 'string' || text === '' || text === '[NULL]') return null;
  const parts = text.split('+');
  return {
    mainKey: parts[parts.length - 1],
    wantMeta: parts.includes('Meta'),
    wantCtrl: parts.includes('Control'),
    wantAlt: parts.includes('Alt'),
    wantShift: parts.includes('Shift'),
  };
}

// Keys no recording gives (F5, Enter) still match a binding written with
// their names.
const keyName = (event: AcceleratorEvent): string => (keyToken(event) ?? event.key ?? '').toUpperCase();

/**
 * `repeat` is whether the key map counts the press as a repeat (a key this
 * window saw go down and not up), not the engine's flag, which also marks
 * the first press after a release that went to another window.
 */
export function matchAccelerator(event: AcceleratorEvent, text: string | null | undefined, repeat: boolean): boolean {
  if (repeat) return false;
  const wanted = parseAccelerator(text);
  if (!wanted) return false;
  return (
    wanted.mainKey.toUpperCase() === keyName(event) &&
    wanted.wantMeta === event.metaKey &&
    wanted.wantCtrl === event.ctrlKey &&
    wanted.wantShift === event.shiftKey &&
    wanted.wantAlt === event.altKey
  );
}
