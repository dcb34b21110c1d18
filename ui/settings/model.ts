// The settings page's tables, the value helpers, the page state made from
// the configuration and the rules by which a settings refresh changes it.
import { LANGUAGE_OPTIONS } from '../i18n';
import { isToolbarItemEnabled, toolbarItemShortcut } from '../shared/toolbarItems';

export type Configuration = Record<string, unknown>;

export const THEME_OPTIONS = Object.freeze([
  { value: 'dark', label: 'settings.theme.dark' },
  { value: 'light', label: 'settings.theme.light' },
  { value: 'brutalism', label: 'settings.theme.brutalism' },
  { value: 'fluent-light', label: 'settings.theme.fluentLight' },
  { value: 'fluent-dark', label: 'settings.theme.fluentDark' },
] as const);

export const ORIENTATION_OPTIONS = Object.freeze([
  { value: 'horizontal', label: 'settings.toolbarOrientation.horizontal' },
  { value: 'vertical', label: 'settings.toolbarOrientation.vertical' },
  { value: 'panel', label: 'settings.toolbarOrientation.panel' },
  { value: 'wheel', label: 'settings.toolbarOrientation.wheel' },
] as const);

export const WHITEBOARD_COLOR_PRESETS = Object.freeze([
  { value: '#f5faff', label: 'settings.whiteboardPreset.current' },
  { value: '#111111', label: 'settings.whiteboardPreset.black' },
  { value: '#355e3b', label: 'settings.whiteboardPreset.green' },
] as const);

export const PATTERN_OPTIONS = Object.freeze([
  { value: 'cross', label: 'settings.whiteboardPattern.cross' },
  { value: 'grid', label: 'settings.whiteboardPattern.grid' },
  { value: 'ruled', label: 'settings.whiteboardPattern.ruled' },
  { value: 'none', label: 'settings.whiteboardPattern.none' },
] as const);

export const APP_SCALE_STEPS: readonly number[] = Object.freeze(Array.from({ length: 31 }, (_, i) => 50 + 5 * i));

export const MAX_STROKE_WIDTH_CHOICES: readonly number[] = Object.freeze([72, 100, 150, 200]);

export const TOOLBAR_DEFAULT_COLORS: Readonly<Record<string, string>> = Object.freeze({
  dark: '#000000',
  light: '#ffffff',
  brutalism: '#ffe44d',
  'fluent-light': '#f3f6fb',
  'fluent-dark': '#2f3339',
  fluent: '#2f3339',
});

export const SETTINGS_TABS = Object.freeze([
  { name: 'appearance', label: 'settings.appearance' },
  { name: 'whiteboard', label: 'settings.whiteboardSection' },
  { name: 'shortcuts', label: 'settings.keyboardShortcuts' },
  { name: 'help', label: 'settings.tabs.help' },
  { name: 'about', label: 'settings.tabs.about' },
] as const);

export type SettingsTabName = (typeof SETTINGS_TABS)[number]['name'];

/** The six key bindings in the order of the Shortcuts tab. */
export const SHORTCUT_KEYS = Object.freeze([
  'key_binding_show_hide_app',
  'key_binding_show_hide_toolbar',
  'key_binding_toggle_toolbar_orientation',
  'key_binding_show_hide_whiteboard',
  'key_binding_show_hide_drawings',
  'key_binding_clear_desk',
] as const);

export type ShortcutKey = (typeof SHORTCUT_KEYS)[number];

export interface ShortcutRecord {
  accelerator: string;
  default: string;
}

const hasOwn = (object: object, key: string) => Object.prototype.hasOwnProperty.call(object, key);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const nonEmpty = (value: unknown): value is string => typeof value === 'string' && value !== '';

export function normalizeTheme(theme: unknown): string {
  if (theme === 'fluent') return 'fluent-dark';
  return nonEmpty(theme) ? theme : 'dark';
}

export function toolbarDefaultColor(theme: string): string {
  return hasOwn(TOOLBAR_DEFAULT_COLORS, theme) ? TOOLBAR_DEFAULT_COLORS[theme] : TOOLBAR_DEFAULT_COLORS.dark;
}

export function normalizeSettingsTab(tab: unknown): SettingsTabName {
  if (tab === 'application') return 'appearance';
  const found = SETTINGS_TABS.find((entry) => entry.name === tab);
  return found ? found.name : 'appearance';
}

// Of two equally near steps the lower one wins: only a strictly nearer later
// step replaces the candidate.
export function snapAppScale(value: unknown): number {
  const number = typeof value === 'number' ? value : Number(value);
  if (Number.isNaN(number)) return 100;
  let best = APP_SCALE_STEPS[0];
  for (const step of APP_SCALE_STEPS) {
    if (Math.abs(step - number) < Math.abs(best - number)) best = step;
  }
  return best;
}

const LANGUAGE_CODES: readonly string[] = LANGUAGE_OPTIONS.map((option) => option.code);

export function languageChoice(language: unknown): string {
  return typeof language === 'string' && LANGUAGE_CODES.includes(language) ? language : 'auto';
}

export function strokeWidthChoices(min: number, max: number): number[] {
  return MAX_STROKE_WIDTH_CHOICES.filter((width) => width >= min && width <= max);
}

export { isToolbarItemEnabled, toolbarItemShortcut };
export type ToolbarItems = Record<string, unknown>;

export interface UpdateCheck {
  status: string;
  currentVersion: string | null;
  latestVersion: string | null;
  downloadUrl: string | null;
}

export const IDLE_UPDATE_CHECK: UpdateCheck = Object.freeze({
  status: 'idle',
  currentVersion: null,
  latestVersion: null,
  downloadUrl: null,
});

export function updateCheckFromAnswer(answer: unknown): UpdateCheck {
  const record = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : {};
  const field = (name: string) => (nonEmpty(record[name]) ? (record[name] as string) : null);
  return {
    status: nonEmpty(record.status) ? record.status : 'unavailable',
    currentVersion: field('currentVersion'),
    latestVersion: field('latestVersion'),
    downloadUrl: field('downloadUrl'),
  };
}

/** Everything SettingsPage keeps, apart from what only a tab of its own uses. */
export interface PageValues {
  showWhiteboard: boolean;
  showDrawingBorder: boolean;
  launchOnLogin: boolean;
  theme: string;
  language: string;
  appScale: number;
  toolbarOrientation: string;
  magneticBorder: boolean;
  whiteboardStyle: string;
  whiteboardColor: string;
  patternColor: string;
  patternStyle: string;
  toolbarColor: string;
  customToolbarColor: boolean;
  maxStrokeWidth: number;
}

export interface PageDefaults {
  systemLocale: string;
  whiteboardColor: string;
  patternColor: string;
  strokeWidthMin: number;
  strokeWidthMax: number;
}

const orElse = <T>(value: unknown, fallback: T): T | string => (nonEmpty(value) ? value : fallback);
const positive = (value: unknown, fallback: number): number =>
  typeof value === 'number' && Number.isFinite(value) && value !== 0 ? value : fallback;

export function valuesFromConfiguration(config: Configuration): PageValues {
  const theme = normalizeTheme(config.theme);
  const toolbarColor = text(config.toolbar_background_color);
  return {
    showWhiteboard: config.show_whiteboard === true,
    showDrawingBorder: config.show_drawing_border !== false,
    launchOnLogin: config.launch_on_login === true,
    theme,
    language: languageChoice(config.language),
    appScale: snapAppScale(config.app_scale || 100),
    toolbarOrientation: orElse(config.toolbar_orientation, 'horizontal'),
    magneticBorder: config.magnetic_border !== false,
    whiteboardStyle: orElse(config.whiteboard_style, orElse(config.whiteboard_style_default, 'standard')),
    whiteboardColor: orElse(config.whiteboard_background_color, orElse(config.whiteboard_background_color_default, '#f5faff')),
    patternColor: orElse(config.whiteboard_pattern_color, orElse(config.whiteboard_pattern_color_default, '#9d9d9d')),
    patternStyle: orElse(config.whiteboard_pattern_style, orElse(config.whiteboard_pattern_style_default, 'cross')),
    toolbarColor: toolbarColor || toolbarDefaultColor(theme),
    customToolbarColor: toolbarColor !== '',
    maxStrokeWidth: positive(config.max_stroke_width, positive(config.max_stroke_width_default, 72)),
  };
}

export function defaultsFromConfiguration(config: Configuration): PageDefaults {
  return {
    systemLocale: orElse(config.systemLocale, 'en'),
    whiteboardColor: orElse(config.whiteboard_background_color_default, '#f5faff'),
    patternColor: orElse(config.whiteboard_pattern_color_default, '#9d9d9d'),
    strokeWidthMin: positive(config.max_stroke_width_min, 72),
    strokeWidthMax: positive(config.max_stroke_width_max, 200),
  };
}

export function shortcutsFromConfiguration(config: Configuration): Record<ShortcutKey, ShortcutRecord> {
  const out = {} as Record<ShortcutKey, ShortcutRecord>;
  for (const key of SHORTCUT_KEYS) out[key] = { accelerator: text(config[key]), default: text(config[`${key}_default`]) };
  return out;
}

export function toolbarItemsFrom(value: unknown): ToolbarItems {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as ToolbarItems) : {};
}

// A refresh carries the settings in force (after Reset All, the whole reset
// document), so every control the page shows takes its value from it. Keys
// the payload lacks keep what the page shows.
type RefreshRule = (value: unknown, next: PageValues) => Partial<PageValues> | null;

const REFRESH_RULES: ReadonlyArray<[string, RefreshRule]> = [
  ['app_scale', (v) => ({ appScale: snapAppScale(v) })],
  ['theme', (v, next) => {
    const theme = normalizeTheme(v);
    return next.customToolbarColor ? { theme } : { theme, toolbarColor: toolbarDefaultColor(theme) };
  }],
  ['toolbar_background_color', (v, next) =>
    nonEmpty(v) ? { toolbarColor: v, customToolbarColor: true } : { toolbarColor: toolbarDefaultColor(next.theme), customToolbarColor: false }],
  ['toolbar_orientation', (v) => ({ toolbarOrientation: orElse(v, 'horizontal') })],
  ['magnetic_border', (v) => ({ magneticBorder: v !== false })],
  ['whiteboard_style', (v) => ({ whiteboardStyle: orElse(v, 'standard') })],
  ['whiteboard_background_color', (v) => (nonEmpty(v) ? { whiteboardColor: v } : null)],
  ['whiteboard_pattern_color', (v) => (nonEmpty(v) ? { patternColor: v } : null)],
  ['whiteboard_pattern_style', (v) => (nonEmpty(v) ? { patternStyle: v } : null)],
  ['show_whiteboard', (v) => ({ showWhiteboard: v === true })],
  ['show_drawing_border', (v) => ({ showDrawingBorder: v !== false })],
  ['launch_on_login', (v) => ({ launchOnLogin: v === true })],
  ['language', (v) => ({ language: languageChoice(v) })],
  ['max_stroke_width', (v) => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? { maxStrokeWidth: v } : null)],
];

export function refreshedValues(payload: unknown, current: PageValues): PageValues {
  if (typeof payload !== 'object' || payload === null) return current;
  const record = payload as Record<string, unknown>;
  let next = current;
  for (const [key, rule] of REFRESH_RULES) {
    if (hasOwn(record, key)) next = { ...next, ...rule(record[key], next) };
  }
  return next;
}

// The overlay's five bindings travel with "Control"; a reset document holds
// them as stored. The show/hide binding travels as stored either way.
const spelledForPage = (key: ShortcutKey, text: string): string =>
  key === 'key_binding_show_hide_app' ? text : text.replaceAll('CmdOrCtrl', 'Control');

export function refreshedShortcuts(payload: unknown, current: Record<ShortcutKey, ShortcutRecord>): Record<ShortcutKey, ShortcutRecord> {
  if (typeof payload !== 'object' || payload === null) return current;
  const record = payload as Record<string, unknown>;
  let next = current;
  for (const key of SHORTCUT_KEYS) {
    const value = record[key];
    if (hasOwn(record, key) && typeof value === 'string') next = { ...next, [key]: { ...next[key], accelerator: spelledForPage(key, value) } };
  }
  return next;
}

export function refreshedToolbarItems(payload: unknown, current: ToolbarItems): ToolbarItems {
  if (typeof payload !== 'object' || payload === null) return current;
  const items = (payload as Record<string, unknown>).toolbar_items;
  return typeof items === 'object' && items !== null && !Array.isArray(items) ? (items as ToolbarItems) : current;
}
