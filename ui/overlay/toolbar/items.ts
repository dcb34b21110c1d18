// Which items the toolbar shows and what their tooltips say, from the
// `toolbar_items` setting (item key -> {enabled, shortcut}).
import type { Translate } from '../../i18n';
import { formatAccelerator } from '../../shared/accelerator';
import { PALETTE } from '../../shared/palette';
import { COLOR_ITEM_KEYS, DRAWING_TOOLS, LEGACY_STROKE_KEYS, POINTER_TOOLS, STROKE_ITEM_KEY, colorItemKey } from './catalogue';

export type ToolbarItems = Readonly<Record<string, unknown>>;

const hasOwn = (object: object, key: string): boolean => Object.prototype.hasOwnProperty.call(object, key);

function entryOf(items: ToolbarItems | null | undefined, key: string): Record<string, unknown> | undefined {
  if (!items || typeof items !== 'object' || !hasOwn(items, key)) return undefined;
  const entry = items[key];
  return entry && typeof entry === 'object' ? (entry as Record<string, unknown>) : {};
}

const hasEntry = (items: ToolbarItems | null | undefined, key: string): boolean =>
  Boolean(items && typeof items === 'object' && hasOwn(items, key));

// Only an explicit false hides: settings written before a key existed, or
// an entry carrying just a shortcut, keep the item.
const enabledIn = (entry: Record<string, unknown> | undefined): boolean => entry?.enabled !== false;

export function isItemEnabled(items: ToolbarItems | null | undefined, key: string): boolean {
  if (key === STROKE_ITEM_KEY && !hasEntry(items, STROKE_ITEM_KEY)) {
    const legacy = LEGACY_STROKE_KEYS.filter((k) => hasEntry(items, k));
    if (legacy.length > 0) return legacy.some((k) => enabledIn(entryOf(items, k)));
  }
  return enabledIn(entryOf(items, key));
}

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
  const shortcut = entryOf(items, key)?.shortcut;
  if (typeof shortcut !== 'string' || shortcut === '') return '';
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
