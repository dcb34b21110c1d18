// The overlay's start state from the settings object of the boot, and the
// rules that read single settings values (shared with the refresh).
import { isSupportedLanguage } from '../../i18n';
import {
  DEFAULT_ARROW_SETTINGS,
  DEFAULT_LINE_STYLE,
  DEFAULT_MAX_STROKE_WIDTH,
  DEFAULT_RAINBOW_SETTINGS,
  DEFAULT_SHAPE_SETTINGS,
  DEFAULT_TEXT_SETTINGS,
  clampStrokeWidth,
  penWidthFor,
  snapAppScale,
  toTool,
} from '../figures';
import type { OverlayState } from './state';

/** The settings object the native side hands the pages; every key may be missing. */
export type SettingsPayload = Record<string, unknown>;

export const MAX_STROKE_WIDTH_LIMIT = 200;
const DEFAULT_TOOLBAR_POSITION = 5;

export function maxStrokeWidthOf(value: unknown): number {
  const n = Number(value);
  if (!n || !Number.isFinite(n)) return DEFAULT_MAX_STROKE_WIDTH;
  return Math.min(Math.max(n, DEFAULT_MAX_STROKE_WIDTH), MAX_STROKE_WIDTH_LIMIT);
}

export function themeOf(value: unknown): string {
  if (typeof value !== 'string' || value === '') return 'dark';
  return value === 'fluent' ? 'fluent-dark' : value;
}

export function languageOf(value: unknown): string {
  return value === 'auto' || isSupportedLanguage(value) ? value : 'auto';
}

export function appScaleOf(value: unknown): number {
  return snapAppScale(value === undefined || value === null || value === 0 ? 100 : value);
}

export function orientationOf(value: unknown): string {
  return typeof value === 'string' && value !== '' ? value : 'horizontal';
}

export const textOrEmpty = (value: unknown): string => (typeof value === 'string' ? value : '');

function indexIn(value: unknown, count: number): number {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 && value < count ? value : 0;
}

function coordinate(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : DEFAULT_TOOLBAR_POSITION;
}

export function customColorsOf(value: unknown): Record<string, string> {
  return value && typeof value === 'object' && !Array.isArray(value) ? { ...(value as Record<string, string>) } : {};
}

function nonEmptyText(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

export function initialOverlayState(settings: SettingsPayload): OverlayState {
  const s = settings ?? {};
  const maxStrokeWidth = maxStrokeWidthOf(s.max_stroke_width);
  const widthIndex = indexIn(s.tool_bar_active_weight_index, 4);
  const items = s.toolbar_items;
  return {
    allFigures: [],
    allLaserFigures: [],
    allEraserFigures: [],
    rippleEffects: [],
    activeFigureInfo: null,
    textEditorContainer: null,
    editorSession: 0,
    undoStack: [],
    redoStack: [],
    clipboard: null,
    lastPasteTime: 0,
    lastEscapeTime: 0,
    drawingId: null,
    isDrawing: false,
    shiftHeld: false,
    cursorType: 'crosshair',
    pointer: { x: 0, y: 0 },
    sizeBadge: null,

    tool: toTool(s.tool_bar_active_tool),
    colorIndex: indexIn(s.tool_bar_active_color_index, 7),
    widthIndex,
    customWidth: clampStrokeWidth(s.tool_bar_custom_width ?? penWidthFor(widthIndex), maxStrokeWidth),
    maxStrokeWidth,
    defaultFigure: toTool(s.tool_bar_default_figure),
    textSettings: { ...DEFAULT_TEXT_SETTINGS },
    arrowSettings: { ...DEFAULT_ARROW_SETTINGS },
    shapeSettings: { ...DEFAULT_SHAPE_SETTINGS },
    lineStyle: DEFAULT_LINE_STYLE,
    rainbowSettings: { ...DEFAULT_RAINBOW_SETTINGS },

    showToolbar: Boolean(s.show_tool_bar),
    showWhiteboard: Boolean(s.show_whiteboard),
    showDrawings: s.show_drawings === undefined ? true : Boolean(s.show_drawings),
    showDrawingBorder: Boolean(s.show_drawing_border),
    hiddenForScreenshot: false,
    toolbarPosition: { x: coordinate(s.tool_bar_x), y: coordinate(s.tool_bar_y) },
    customColors: customColorsOf(s.custom_colors),
    theme: themeOf(s.theme),
    language: languageOf(s.language),
    systemLocale: nonEmptyText(s.systemLocale, 'en'),
    appScale: appScaleOf(s.app_scale),
    toolbarItems: items && typeof items === 'object' ? (items as Record<string, unknown>) : {},
    whiteboardStyle: nonEmptyText(s.whiteboard_style, 'standard'),
    whiteboardBackgroundColor: nonEmptyText(s.whiteboard_background_color, '#f5faff'),
    whiteboardPatternColor: nonEmptyText(s.whiteboard_pattern_color, '#9d9d9d'),
    whiteboardPatternStyle: nonEmptyText(s.whiteboard_pattern_style, 'cross'),
    toolbarBackgroundColor: textOrEmpty(s.toolbar_background_color),
    toolbarOrientation: orientationOf(s.toolbar_orientation),
    magneticBorder: s.magnetic_border !== false,
    accelerators: {
      toolbar: textOrEmpty(s.key_binding_show_hide_toolbar),
      whiteboard: textOrEmpty(s.key_binding_show_hide_whiteboard),
      drawings: textOrEmpty(s.key_binding_show_hide_drawings),
      clearDesk: textOrEmpty(s.key_binding_clear_desk),
      openSettings: textOrEmpty(s.key_binding_open_settings),
      orientation: textOrEmpty(s.key_binding_toggle_toolbar_orientation),
    },
    updateNotice: null,
  };
}
