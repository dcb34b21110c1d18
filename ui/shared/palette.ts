// The seven drawing colours, shared by the overlay and the settings page.
// PALETTE is one live table: custom colours change its entries in place, so
// every reader sees the colour of the moment.

export interface PaletteEntry {
  color: string;
  highlighterColor: string;
  name: string;
}

export const RAINBOW_COLOR_NAME = 'color_rainbow';
export const WHITE_COLOR_NAME = 'color_white';

const DEFAULT_PALETTE: readonly Readonly<PaletteEntry>[] = Object.freeze([
  { color: '#000000', highlighterColor: '#00000070', name: RAINBOW_COLOR_NAME },
  { color: '#00BBFB', highlighterColor: '#00BBFB70', name: 'color_cyan' },
  { color: '#FF2956', highlighterColor: '#FF295670', name: 'color_red' },
  { color: '#2BFB00', highlighterColor: '#2BFB0070', name: 'color_green' },
  { color: '#F9FF00', highlighterColor: '#F9FF0070', name: 'color_yellow' },
  { color: '#7D4FCD', highlighterColor: '#7D4FCD70', name: 'color_purple' },
  { color: '#FFFFFF', highlighterColor: '#FFFFFF70', name: WHITE_COLOR_NAME },
]);

export const PALETTE: PaletteEntry[] = DEFAULT_PALETTE.map((entry) => ({ ...entry }));

/** The highlighter variant of a colour: the colour with alpha 0x70. */
export const HIGHLIGHTER_ALPHA = '70';

function entryAt(index: number): PaletteEntry | undefined {
  return Number.isInteger(index) && index >= 0 && index < PALETTE.length ? PALETTE[index] : undefined;
}

export function isRainbowIndex(index: number): boolean {
  return entryAt(index)?.name === RAINBOW_COLOR_NAME;
}

export function isWhiteIndex(index: number): boolean {
  return entryAt(index)?.name === WHITE_COLOR_NAME;
}

export function setCustomColor(index: number, colour: unknown): void {
  const entry = entryAt(index);
  if (!entry || typeof colour !== 'string') return;
  entry.color = colour;
  entry.highlighterColor = colour + HIGHLIGHTER_ALPHA;
}

export function applyCustomColors(map: Record<string, unknown> | null | undefined): void {
  if (!map || typeof map !== 'object') return;
  for (const key of Object.keys(map)) setCustomColor(Number(key), map[key]);
}

export function resetPalette(): void {
  DEFAULT_PALETTE.forEach((defaults, index) => Object.assign(PALETTE[index], defaults));
}

export function paletteColors(index: number): { color?: string; highlighterColor?: string } {
  const entry = entryAt(index);
  return entry ? { color: entry.color, highlighterColor: entry.highlighterColor } : {};
}

// A hue that is not a number would make an invalid colour, and a gradient
// stop with an invalid colour throws inside the redraw.
export function hueColor(hue: number): string {
  const h = Number.isFinite(hue) ? ((hue % 360) + 360) % 360 : 0;
  return `hsl(${h}, 70%, 60%)`;
}

export function displayColor(index: number, hue: number): string | undefined {
  return isRainbowIndex(index) ? hueColor(hue) : entryAt(index)?.color;
}
