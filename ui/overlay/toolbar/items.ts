// Which groups the toolbar shows and what its items' tooltips say, from the
// `toolbar_items` setting (item key -> {enabled, shortcut}).
import type { Translate } from '../../i18n';
import { formatAccelerator } from '../../shared/accelerator';
import { PALETTE } from '../../shared/palette';
import { isToolbarItemEnabled, toolbarItemShortcut, type ToolbarItems } from '../../shared/toolbarItems';
import { COLOR_ITEM_KEYS, DRAWING_TOOLS, POINTER_TOOLS, STROKE_ITEM_KEY, colorItemKey } from './catalogue';

export type { ToolbarItems };

const hasOwn = (object: object, key: string): boolean => Object.prototype.hasOwnProperty.call(object, key);

export const isItemEnabled = isToolbarItemEnabled;

export interface ToolbarGroups {
  colors: boolean;
  tools: boolean;
  pointerTools: boolean;
  stroke: boolean;
  /** The panel's tools section: either tool group. */
  panelTools: boolean;
}

export function toolbarGroups(items: ToolbarItems | null | undefined): ToolbarGroups {
  const colors = COLOR_ITEM_KEYS.some((key) => isItemEnabled(items, key));
  const tools = DRAWING_TOOLS.some((tool) => isItemEnabled(items, tool.itemKey));
  const pointerTools = POINTER_TOOLS.some((tool) => isItemEnabled(items, tool.itemKey));
  return { colors, tools, pointerTools, stroke: isItemEnabled(items, STROKE_ITEM_KEY), panelTools: tools || pointerTools };
}

/** The item's shortcut as people read it, or "" for none. */
export function itemShortcut(items: ToolbarItems | null | undefined, key: string, mac?: boolean): string {
  const shortcut = toolbarItemShortcut(items, key);
  if (shortcut === '') return '';
  return mac === undefined ? formatAccelerator(shortcut) : formatAccelerator(shortcut, mac);
}

export function itemTooltip(label: string, items: ToolbarItems | null | undefined, key: string, mac?: boolean): string {
  const shortcut = itemShortcut(items, key, mac);
  return shortcut ? `${label} (${shortcut})` : label;
}

// Colour names are not in the language tables; only the rainbow is.
const COLOR_WORDS: Readonly<Record<string, string>> = Object.freeze({
  color_cyan: 'Cyan',
  color_red: 'Red',
  color_green: 'Green',
  color_yellow: 'Yellow',
  color_purple: 'Purple',
  color_white: 'White',
});

export function colorLabel(name: string, t: Translate): string {
  if (name === 'color_rainbow') return t('tool.rainbow');
  if (hasOwn(COLOR_WORDS, name)) return COLOR_WORDS[name];
  return name.replace(/^color_/, '');
}

export function colorTooltip(index: number, items: ToolbarItems | null | undefined, t: Translate, mac?: boolean): string {
  const name = PALETTE[index]?.name ?? colorItemKey(index);
  const base = itemTooltip(colorLabel(name, t), items, colorItemKey(index), mac);
  return index === 0 ? base : `${base} (${t('tool.customizeColor')})`;
}
