// A settings refresh from the native side, key by key. A key the payload
// lacks changes nothing; the tool, colour and width in use and the five
// fixed key bindings are never taken from a refresh.
import { applyCustomColors, resetPalette } from '../../shared/palette';
import { clampStrokeWidth, snapAppScale } from '../figures';
import {
  customColorsOf,
  languageOf,
  maxStrokeWidthOf,
  orientationOf,
  textOrEmpty,
  themeOf,
  type SettingsPayload,
} from './settingsState';
import type { OverlayPatch, OverlayState } from './state';

const present = (value: unknown) => value !== undefined;
const given = (value: unknown) => value !== undefined && value !== null;
const nonEmpty = (value: unknown): value is string => typeof value === 'string' && value !== '';

type Rule = (value: unknown, patch: OverlayPatch, state: OverlayState) => void;

function flag(key: 'showWhiteboard' | 'showDrawings' | 'showDrawingBorder'): Rule {
  return (value, patch) => {
    if (present(value)) patch[key] = Boolean(value);
  };
}

function nonEmptyText(key: 'whiteboardStyle' | 'whiteboardBackgroundColor' | 'whiteboardPatternColor' | 'whiteboardPatternStyle' | 'systemLocale'): Rule {
  return (value, patch) => {
    if (nonEmpty(value)) patch[key] = value;
  };
}

// In table order: the custom width is read after the maximum it is clamped to.
const RULES: ReadonlyArray<[string, Rule]> = [
  ['show_whiteboard', flag('showWhiteboard')],
  ['show_drawings', flag('showDrawings')],
  ['show_drawing_border', flag('showDrawingBorder')],
  ['whiteboard_style', nonEmptyText('whiteboardStyle')],
  ['whiteboard_background_color', nonEmptyText('whiteboardBackgroundColor')],
  ['whiteboard_pattern_color', nonEmptyText('whiteboardPatternColor')],
  ['whiteboard_pattern_style', nonEmptyText('whiteboardPatternStyle')],
  ['toolbar_background_color', (v, p) => { if (present(v)) p.toolbarBackgroundColor = textOrEmpty(v); }],
  ['toolbar_orientation', (v, p) => { if (present(v)) p.toolbarOrientation = orientationOf(v); }],
  ['magnetic_border', (v, p) => { if (present(v)) p.magneticBorder = v !== false; }],
  ['key_binding_toggle_toolbar_orientation', (v, p, s) => {
    if (present(v)) p.accelerators = { ...s.accelerators, orientation: textOrEmpty(v) };
  }],
  ['theme', (v, p) => { if (nonEmpty(v)) p.theme = themeOf(v); }],
  ['language', (v, p) => { if (nonEmpty(v)) p.language = languageOf(v); }],
  ['systemLocale', nonEmptyText('systemLocale')],
  ['custom_colors', (v, p) => { if (present(v)) p.customColors = customColorsOf(v); }],
  ['app_scale', (v, p) => { if (given(v)) p.appScale = snapAppScale(v); }],
  ['toolbar_items', (v, p) => { if (given(v) && typeof v === 'object') p.toolbarItems = v as Record<string, unknown>; }],
  ['max_stroke_width', (v, p) => { if (given(v)) p.maxStrokeWidth = maxStrokeWidthOf(v); }],
  ['tool_bar_custom_width', (v, p, s) => {
    if (given(v)) p.customWidth = clampStrokeWidth(v, p.maxStrokeWidth ?? s.maxStrokeWidth);
  }],
];

function coordinateOf(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** The state changes a refresh makes; the palette is left to `refreshPalette`. */
export function refreshPatch(state: OverlayState, payload: SettingsPayload): OverlayPatch {
  const patch: OverlayPatch = {};
  if (!payload || typeof payload !== 'object') return patch;
  for (const [key, rule] of RULES) rule(payload[key], patch, state);
  const x = coordinateOf(payload.tool_bar_x);
  const y = coordinateOf(payload.tool_bar_y);
  if (x !== undefined || y !== undefined) {
    patch.toolbarPosition = { x: x ?? state.toolbarPosition.x, y: y ?? state.toolbarPosition.y };
  }
  return patch;
}

/**
 * A refresh that carries custom colours starts the palette again from its
 * defaults, so a colour the user took back does not linger. Figures already
 * drawn keep the colours they were given.
 */
export function refreshPalette(payload: SettingsPayload): void {
  if (!payload || typeof payload !== 'object' || !present(payload.custom_colors)) return;
  resetPalette();
  const colours = payload.custom_colors;
  if (colours && typeof colours === 'object') applyCustomColors(colours as Record<string, unknown>);
}
