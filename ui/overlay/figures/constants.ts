import type { ArrowSettings, LineStyle, RainbowSettings, ShapeSettings, TextSettings } from './types';

export const TOOLS = ['select', 'pen', 'highlighter', 'line', 'arrow', 'rectangle', 'oval', 'text', 'laser', 'eraser'] as const;
export type Tool = (typeof TOOLS)[number];

export const SHAPE_TOOLS = ['line', 'arrow', 'rectangle', 'oval'] as const;
export type ShapeTool = (typeof SHAPE_TOOLS)[number];

export function isTool(value: unknown): value is Tool {
  return typeof value === 'string' && (TOOLS as readonly string[]).includes(value);
}

export function isShapeTool(value: unknown): value is ShapeTool {
  return typeof value === 'string' && (SHAPE_TOOLS as readonly string[]).includes(value);
}

/** A stored tool name the overlay does not know falls back to the pen. */
export function toTool(value: unknown): Tool {
  return isTool(value) ? value : 'pen';
}

export const LASER_POINT_LIFETIME_MS = 2000;
export const ERASER_POINT_LIFETIME_MS = 100;
export const RAINBOW_HUE_PER_PX = 0.03;
export const MIN_FIGURE_LENGTH = 5;
export const SELECTION_PADDING = 5;
export const MIN_TEXT_SCALE = 0.2;
export const PASTE_INTERVAL_MS = 300;
export const ESCAPE_DOUBLE_PRESS_MS = 300;
export const SNAP_ANGLE_STEP = Math.PI / 12;
export const SNAP_MIN_LENGTH = 30;
export const HIT_TOLERANCE = 10;
export const ERASER_TRAIL_COLOR = '#69696969';
export const MIN_STROKE_WIDTH = 1;
export const DEFAULT_MAX_STROKE_WIDTH = 72;
export const MIN_FONT_SIZE = 8;
export const MAX_FONT_SIZE = 120;
export const SIZE_BADGE_MS = 1100;

export const DEFAULT_FONT_FAMILY = 'Excalifont';
export const DEFAULT_FONT_SIZE = 42;

export interface StrokeWidthRow {
  name: 'thin' | 'light' | 'medium' | 'bold';
  pen_width: number;
  highlighter_width: number;
  rainbow_pen_width: number;
  /** [inner, outer] outline sizes of a laser stroke. */
  laser_width: readonly [number, number];
  figure_size: number;
  icon_size: number;
  font_size: number;
  font_y_offset_compensation: number;
  font_y_offset_compensation_retina: number;
  font_line_height_compensation: number;
}

export const STROKE_WIDTHS: readonly StrokeWidthRow[] = Object.freeze([
  { name: 'thin', pen_width: 4, highlighter_width: 8, rainbow_pen_width: 3, laser_width: [2, 5], figure_size: 4, icon_size: 14, font_size: 20, font_y_offset_compensation: 4, font_y_offset_compensation_retina: 4, font_line_height_compensation: 2 },
  { name: 'light', pen_width: 8, highlighter_width: 16, rainbow_pen_width: 4, laser_width: [3, 8], figure_size: 6, icon_size: 16, font_size: 28, font_y_offset_compensation: 5, font_y_offset_compensation_retina: 5, font_line_height_compensation: 3 },
  { name: 'medium', pen_width: 12, highlighter_width: 24, rainbow_pen_width: 8, laser_width: [4.5, 12], figure_size: 8, icon_size: 18, font_size: 42, font_y_offset_compensation: 6.5, font_y_offset_compensation_retina: 7.5, font_line_height_compensation: 5.25 },
  { name: 'bold', pen_width: 16, highlighter_width: 32, rainbow_pen_width: 12, laser_width: [6, 16], figure_size: 10, icon_size: 20, font_size: 56, font_y_offset_compensation: 9.5, font_y_offset_compensation_retina: 9.5, font_line_height_compensation: 7 },
] as StrokeWidthRow[]);

/** The row of a width index; an index without a row reads the thin row. */
export function strokeRow(widthIndex: number): StrokeWidthRow {
  return (Number.isInteger(widthIndex) && STROKE_WIDTHS[widthIndex]) || STROKE_WIDTHS[0];
}

export const APP_SCALE_STEPS: readonly number[] = Object.freeze(Array.from({ length: 31 }, (_, k) => 50 + 5 * k));

export const DEFAULT_TEXT_SETTINGS: Readonly<TextSettings> = Object.freeze({
  fontFamily: DEFAULT_FONT_FAMILY,
  fontSize: DEFAULT_FONT_SIZE,
  bold: false,
  italic: false,
  underline: false,
  strikethrough: false,
});
export const DEFAULT_ARROW_SETTINGS: Readonly<ArrowSettings> = Object.freeze({ doubleHead: false, headType: 'arrow' });
export const DEFAULT_SHAPE_SETTINGS: Readonly<ShapeSettings> = Object.freeze({ hasFill: false, fillOpacity: 50 });
export const DEFAULT_LINE_STYLE: LineStyle = 'solid';
export const DEFAULT_RAINBOW_SETTINGS: Readonly<RainbowSettings> = Object.freeze({ speed: 1 });
