// Where the toolbar sits and how it is laid out: its root classes and the
// places of the wheel's tools.
import type { Orientation } from './catalogue';

export const FLUENT_THEMES: readonly string[] = Object.freeze(['fluent', 'fluent-light', 'fluent-dark']);

/** "fluent" is the older name of "fluent-dark"; an empty theme is "dark". */
export function normalizeTheme(theme: string | null | undefined): string {
  if (!theme) return 'dark';
  return theme === 'fluent' ? 'fluent-dark' : theme;
}

export const isFluentTheme = (theme: string): boolean => FLUENT_THEMES.includes(theme);

export interface RootClassInput {
  theme: string;
  orientation: Orientation;
  position: { x: number; y: number };
  windowWidth: number;
  windowHeight: number;
  wheelCollapsed: boolean;
  snapping: boolean;
}

// Half the width the layout nominally has: enough to tell on which side of
// the window's middle the toolbar stands, before it is measured.
function nominalHalfWidth(orientation: Orientation, fluent: boolean, wheelCollapsed: boolean): number {
  if (orientation === 'wheel') return wheelCollapsed ? 28 : 148;
  return fluent ? 50 : 24;
}

export function toolbarRootClasses(input: RootClassInput): string[] {
  const theme = normalizeTheme(input.theme);
  const fluent = isFluentTheme(theme);
  const classes = [`theme-${theme}`];
  if (fluent) classes.push('is-fluent');
  classes.push(`orient-${input.orientation}`);
  classes.push(input.position.y < input.windowHeight / 2 ? 'pos-top' : 'pos-bottom');
  if (input.orientation === 'vertical' || input.orientation === 'wheel') {
    const half = nominalHalfWidth(input.orientation, fluent, input.wheelCollapsed);
    classes.push(input.position.x + half < input.windowWidth / 2 ? 'pos-left' : 'pos-right');
  }
  if (input.snapping) classes.push('is-magnetic-snapping');
  return classes;
}

export const WHEEL_RADIUS = 112;

const tenth = (value: number): number => Math.round(value * 10) / 10;

/** Offsets from the disc's centre: the first tool at the top, the others clockwise. */
export function wheelToolOffsets(count: number): Array<{ x: number; y: number }> {
  const slots = Math.max(1, count);
  return Array.from({ length: count }, (_, k) => {
    const angle = ((-90 + (k * 360) / slots) * Math.PI) / 180;
    // +0 turns the -0 of a rounded cosine into 0
    return { x: tenth(Math.cos(angle) * WHEEL_RADIUS) + 0, y: tenth(Math.sin(angle) * WHEEL_RADIUS) + 0 };
  });
}
