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

// Shortcuts are recorded by key position: the event's code, not the
// character the keyboard layout puts there.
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
