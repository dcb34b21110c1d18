// Accelerator texts for people: "CmdOrCtrl+Shift+D" becomes Ctrl, Shift, D on
// Linux and ⌘⇧D on a Mac. Both spellings of the primary modifier arrive here
// (the native side stores "CmdOrCtrl" and sends most texts with "Control"),
// so every alias of a modifier is recognised; other tokens are shown as they
// stand.

export type ModifierToken = 'cmdorctrl' | 'meta' | 'control' | 'alt' | 'shift';

export const MAC_KEY_SYMBOLS: Readonly<Record<ModifierToken, string>> = Object.freeze({
  cmdorctrl: '⌘',
  meta: '⌘',
  control: '⌃',
  alt: '⌥',
  shift: '⇧',
});

export const KEY_DISPLAY_NAMES: Readonly<Record<ModifierToken, string>> = Object.freeze({
  cmdorctrl: 'Ctrl',
  meta: 'Win',
  control: 'Ctrl',
  alt: 'Alt',
  shift: 'Shift',
});

// Main-key tokens by key position: the recorder's names for the keys of a
// US keyboard.
const NAMED_CODES: Readonly<Record<string, string>> = Object.freeze({
  Space: 'Space',
  Minus: '-',
  Equal: '=',
  BracketLeft: '[',
  BracketRight: ']',
  Semicolon: ';',
  Quote: "'",
  Backquote: '`',
  Period: '.',
  Slash: '/',
});

/** The main-key token of a key position, or null for keys a shortcut cannot use. */
export function keyFromCode(code: string): string | null {
  if (/^Key[A-Za-z]$/.test(code)) return code.slice(3).toUpperCase();
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  return Object.prototype.hasOwnProperty.call(NAMED_CODES, code) ? NAMED_CODES[code] : null;
}

// The characters a shortcut can hold: those the global shortcut's grab can
// find a key for as well. "+" joins the tokens and is never one.
const CHARACTER_KEY = /^[A-Za-z0-9\-=[\];'`./,\\]$/;
const LETTER_OR_DIGIT_CODE = /^(Key[A-Z]|Digit[0-9])$/;

export interface KeyPress {
  key: string;
  code?: string;
}

/**
 * The main key of a press as a shortcut names it: the character the layout
 * gives, so that the shortcut answers to the key the user sees labelled so
 * (the overlay matches bindings by character, and the global shortcut's
 * grab finds its key by character). Where a letter or digit key gives no
 * character a shortcut can hold (a Cyrillic letter, the symbol Shift makes
 * of a digit, a letter AltGr changed) its position names it: layouts of
 * other scripts keep the Latin letter on that key in another group, and
 * digit keys keep their digit on some level. Elsewhere a position would
 * name a key the layout has moved ("ü" sits where a US keyboard has "["),
 * so there is no token then, as for a dead key and for keys that are no
 * shortcut's main key (Enter, F5, an arrow, ...).
 */
export function keyToken(event: KeyPress): string | null {
  const key = event.key ?? '';
  const code = event.code ?? '';
  if (key === ' ' || code === 'Space') return 'Space';
  if (CHARACTER_KEY.test(key)) return key.toUpperCase();
  // The engine could name no character: the position is all there is.
  if (key === '' || key === 'Unidentified') return keyFromCode(code);
  // One character, however many UTF-16 units it takes.
  if ([...key].length === 1 && LETTER_OR_DIGIT_CODE.test(code)) return keyFromCode(code);
  return null;
}

/** The marker of a binding the user removed. */
export const NO_SHORTCUT = '[NULL]';

interface PlatformNavigator {
  userAgentData?: { platform?: string };
  platform?: string;
}

// The bridge fixes isMac once for the page; without a bridge (a page opened in
// a plain browser, a test) the browser's own platform text decides.
export function detectMac(): boolean {
  if (typeof window === 'undefined') return false;
  const fromBridge = (window as { electronAPI?: { isMac?: unknown } }).electronAPI?.isMac;
  if (typeof fromBridge === 'boolean') return fromBridge;
  const nav = (typeof navigator === 'undefined' ? undefined : navigator) as PlatformNavigator | undefined;
  const platform = nav?.userAgentData?.platform || nav?.platform || '';
  return /mac/i.test(platform);
}

const MODIFIER_ALIASES: Readonly<Record<string, ModifierToken>> = Object.freeze({
  commandorcontrol: 'cmdorctrl',
  cmdorctrl: 'cmdorctrl',
  command: 'meta',
  cmd: 'meta',
  meta: 'meta',
  super: 'meta',
  control: 'control',
  ctrl: 'control',
  option: 'alt',
  opt: 'alt',
  alt: 'alt',
  shift: 'shift',
});

export function normalizeModifierToken(token: string): ModifierToken | null {
  const key = token.toLowerCase();
  return Object.prototype.hasOwnProperty.call(MODIFIER_ALIASES, key) ? MODIFIER_ALIASES[key] : null;
}

export function formatKeyPart(token: string, mac: boolean = detectMac()): string {
  if (token === '') return token;
  const modifier = normalizeModifierToken(token);
  if (!modifier) return token;
  return mac ? MAC_KEY_SYMBOLS[modifier] : KEY_DISPLAY_NAMES[modifier];
}

export function formatKeyParts(tokens: readonly string[], mac: boolean = detectMac(), separator?: string): string {
  const glue = separator ?? (mac ? '' : ' + ');
  return tokens.map((token) => formatKeyPart(token, mac)).join(glue);
}

/** Compact form for tooltips: "Ctrl+B" on Linux, "⌘B" on a Mac, "" for none. */
export function formatAccelerator(accelerator: string | null | undefined, mac: boolean = detectMac()): string {
  if (!accelerator || accelerator === NO_SHORTCUT) return '';
  return formatKeyParts(accelerator.split('+'), mac, mac ? '' : '+');
}
