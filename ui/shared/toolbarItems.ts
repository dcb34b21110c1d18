// Which toolbar items are shown, from the `toolbar_items` setting (item key to
// {enabled, shortcut}). The overlay's toolbar and the settings page's item
// rows read it the same way, so a row never says "on" for an item the
// toolbar leaves out.

export type ToolbarItems = Readonly<Record<string, unknown>>;

export const STROKE_ITEM_KEY = 'stroke_slider';
/** One entry per stroke width, from settings written before the slider existed. */
export const LEGACY_STROKE_KEYS: readonly string[] = Object.freeze(['stroke_0', 'stroke_1', 'stroke_2', 'stroke_3']);

const hasOwn = (object: object, key: string): boolean => Object.prototype.hasOwnProperty.call(object, key);

const hasEntry = (items: ToolbarItems | null | undefined, key: string): boolean =>
  Boolean(items && typeof items === 'object' && hasOwn(items, key));

function entryOf(items: ToolbarItems | null | undefined, key: string): Record<string, unknown> | undefined {
  if (!items || !hasEntry(items, key)) return undefined;
  const entry = items[key];
  return entry && typeof entry === 'object' ? (entry as Record<string, unknown>) : {};
}

// Only an explicit false hides: settings written before a key existed, or
// an entry carrying just a shortcut, keep the item.
const enabledIn = (entry: Record<string, unknown> | undefined): boolean => entry?.enabled !== false;

/**
 * While there is no stroke_slider entry, the legacy width entries that are
 * present decide: the slider shows when one of them is on.
 */
export function isToolbarItemEnabled(items: ToolbarItems | null | undefined, key: string): boolean {
  if (key === STROKE_ITEM_KEY && !hasEntry(items, STROKE_ITEM_KEY)) {
    const legacy = LEGACY_STROKE_KEYS.filter((k) => hasEntry(items, k));
    if (legacy.length > 0) return legacy.some((k) => enabledIn(entryOf(items, k)));
  }
  return enabledIn(entryOf(items, key));
}

/** The item's shortcut text as stored, or "" for none. */
export function toolbarItemShortcut(items: ToolbarItems | null | undefined, key: string): string {
  const shortcut = entryOf(items, key)?.shortcut;
  return typeof shortcut === 'string' ? shortcut : '';
}
