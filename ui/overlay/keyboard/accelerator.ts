// Accelerator texts of the settings ("Control+Shift+B") against key events.
// Modifiers must match exactly, so Control+B is not Control+Shift+B. The main
// key is the character the layout gives, not the key's position: the default
// Ctrl+, has to open the settings where the comma sits elsewhere (AZERTY),
// and Ctrl+B is the key labelled B on a Dvorak keyboard too.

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
  repeat?: boolean;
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

// Ctrl+Space may arrive with a key other than a blank (an input method's),
// so the space bar is known by its position as well.
function keyName(event: AcceleratorEvent): string {
  if (event.key === ' ' || event.code === 'Space') return 'SPACE';
  return (event.key ?? '').toUpperCase();
}

export function matchAccelerator(event: AcceleratorEvent, text: string | null | undefined): boolean {
  if (event.repeat) return false;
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
