// What the toolbar offers: the ten tools in their fixed order, the colour
// items, the stroke control and its presets. Every layout lists the tools in
// this order; the settings' `toolbar_items` keys name the items.
import type { Tool } from '../figures';

export type PopoverKind = 'text' | 'arrow' | 'line' | 'shape' | 'rainbow';
export type SubmenuKind = PopoverKind | 'stroke';

/** The item a popover opens from; a shape popover opens from either box tool. */
export type AnchorId = 'text' | 'arrow' | 'line' | 'rectangle' | 'oval' | 'rainbow';

export interface ToolbarTool {
  id: Tool;
  itemKey: string;
  labelKey: string;
  submenuKey: PopoverKind | null;
}

export const TOOLBAR_TOOLS: readonly ToolbarTool[] = Object.freeze([
  { id: 'select', itemKey: 'tool_select', labelKey: 'tool.select', submenuKey: null },
  { id: 'pen', itemKey: 'tool_pen', labelKey: 'tool.pen', submenuKey: null },
  { id: 'highlighter', itemKey: 'tool_highlighter', labelKey: 'tool.highlighter', submenuKey: null },
  { id: 'line', itemKey: 'tool_line', labelKey: 'tool.line', submenuKey: 'line' },
  { id: 'arrow', itemKey: 'tool_arrow', labelKey: 'tool.arrow', submenuKey: 'arrow' },
  { id: 'rectangle', itemKey: 'tool_rectangle', labelKey: 'tool.rectangle', submenuKey: 'shape' },
  { id: 'oval', itemKey: 'tool_oval', labelKey: 'tool.circle', submenuKey: 'shape' },
  { id: 'text', itemKey: 'tool_text', labelKey: 'tool.text', submenuKey: 'text' },
  { id: 'laser', itemKey: 'tool_laser', labelKey: 'tool.laser', submenuKey: null },
  { id: 'eraser', itemKey: 'tool_eraser', labelKey: 'tool.eraser', submenuKey: null },
] as ToolbarTool[]);

/** Select to text: the tools that draw or pick figures, the bar's first tool group. */
export const DRAWING_TOOLS: readonly ToolbarTool[] = TOOLBAR_TOOLS.slice(0, 8);
/** Laser and eraser, the bar's second tool group. */
export const POINTER_TOOLS: readonly ToolbarTool[] = TOOLBAR_TOOLS.slice(8);

export function toolbarTool(id: string): ToolbarTool | undefined {
  return TOOLBAR_TOOLS.find((tool) => tool.id === id);
}

/** The anchor of a tool's popover: the tool itself (rectangle and oval each anchor the shape popover). */
export function anchorOfTool(tool: ToolbarTool): AnchorId | null {
  return tool.submenuKey ? (tool.id as AnchorId) : null;
}

export const PALETTE_SIZE = 7;
export const RAINBOW_INDEX = 0;
export const CUSTOMIZABLE_COLOR_INDICES: readonly number[] = Object.freeze([1, 2, 3, 4, 5, 6]);
export const colorItemKey = (index: number): string => `color_${index}`;
export const COLOR_ITEM_KEYS: readonly string[] = Object.freeze(Array.from({ length: PALETTE_SIZE }, (_, i) => colorItemKey(i)));

export { LEGACY_STROKE_KEYS, STROKE_ITEM_KEY } from '../../shared/toolbarItems';
export const STROKE_PRESETS: readonly number[] = Object.freeze([2, 4, 8, 12, 16, 24, 32]);

export const ORIENTATIONS = ['horizontal', 'vertical', 'panel', 'wheel'] as const;
export type Orientation = (typeof ORIENTATIONS)[number];

/** Stored orientations the toolbar does not know are laid out horizontally. */
export function toOrientation(value: unknown): Orientation {
  return (ORIENTATIONS as readonly unknown[]).includes(value) ? (value as Orientation) : 'horizontal';
}
