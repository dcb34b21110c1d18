// The user's own toolbar colour. The theme's colours come from the style
// sheet (`#root_wrapper.theme-*`); a colour of the user's choice overrides
// them with inline variables on `#toolbar`, picking text, border and hover
// shades that stay readable on it.

const ACTIVE_COLORS: Readonly<Record<string, { item: string; background: string }>> = Object.freeze({
  light: { item: '#10B981', background: 'rgba(16, 185, 129, 0.18)' },
  dark: { item: '#10B981', background: 'rgba(16, 185, 129, 0.22)' },
  brutalism: { item: '#111111', background: 'rgba(255, 90, 54, 0.3)' },
  fluent: { item: '#34d399', background: 'rgba(52, 211, 153, 0.22)' },
  'fluent-dark': { item: '#34d399', background: 'rgba(52, 211, 153, 0.22)' },
  'fluent-light': { item: '#10b981', background: 'rgba(16, 185, 129, 0.13)' },
});

const OPAQUE_THEMES = ['fluent', 'fluent-light', 'fluent-dark'];

export type ToolbarColorVars = Record<`--${string}`, string>;

export function toolbarColorVars(theme: string, colour: string | null | undefined): ToolbarColorVars {
  if (!colour) return {};
  const hex = colour.replace('#', '');
  // Six hex digits, not just six characters: "12zz56" would otherwise read as 0x12.
  if (!/^[0-9a-fA-F]{6}$/.test(hex)) return {};
  const value = parseInt(hex, 16);
  const r = (value >> 16) & 0xff;
  const g = (value >> 8) & 0xff;
  const b = value & 0xff;
  const light = (299 * r + 587 * g + 114 * b) / 1000 >= 160;
  const alpha = OPAQUE_THEMES.includes(theme) ? 1 : 0.95;
  const active = Object.prototype.hasOwnProperty.call(ACTIVE_COLORS, theme) ? ACTIVE_COLORS[theme] : ACTIVE_COLORS.dark;
  return {
    '--toolbar-bg': `rgba(${r}, ${g}, ${b}, ${alpha})`,
    '--toolbar-text': light ? '#1E1E1E' : '#FFFFFF',
    '--toolbar-border': light ? 'rgba(0, 0, 0, 0.15)' : 'rgba(255, 255, 255, 0.18)',
    '--toolbar-item-hover': light ? 'rgba(0, 0, 0, 0.08)' : 'rgba(255, 255, 255, 0.12)',
    '--toolbar-color-ring': light ? '#000000' : '#FFFFFF',
    '--toolbar-item-active': active.item,
    '--toolbar-active-bg': active.background,
  };
}
