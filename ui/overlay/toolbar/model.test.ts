// The toolbar's rules without a page: which items show, what tooltips say,
// the stroke values, the root classes, the wheel's places and the colour
// variables of a toolbar colour of the user's own.
import { beforeAll, describe, expect, it } from 'vitest';
import { createTranslator, loadLanguage } from '../../i18n';
import { colorLabel, colorTooltip, itemTooltip, toolbarGroups } from './items';
import { isFluentTheme, normalizeTheme, toolbarRootClasses, wheelToolOffsets } from './layout';
import { activePreset, currentStrokeWidth, presetBarHeight, shownPresets, strokeFillPercent } from './stroke';
import { toolbarColorVars } from './theme';
import { STROKE_PRESETS, TOOLBAR_TOOLS, toOrientation } from './catalogue';

const en = createTranslator('en');
beforeAll(() => Promise.all([loadLanguage('de'), loadLanguage('pt')]));
const allColorsOff = Object.fromEntries(Array.from({ length: 7 }, (_, i) => [`color_${i}`, { enabled: false }]));

describe('item visibility', () => {
  it('hides a group only when all of its items are hidden', () => {
    expect(toolbarGroups({})).toEqual({ colors: true, tools: true, pointerTools: true, stroke: true, panelTools: true });
    expect(toolbarGroups(allColorsOff).colors).toBe(false);
    expect(toolbarGroups({ ...allColorsOff, color_4: {} }).colors).toBe(true);
    const drawingOff = Object.fromEntries(TOOLBAR_TOOLS.slice(0, 8).map((t) => [t.itemKey, { enabled: false }]));
    expect(toolbarGroups(drawingOff)).toMatchObject({ tools: false, pointerTools: true, panelTools: true });
    const allToolsOff = Object.fromEntries(TOOLBAR_TOOLS.map((t) => [t.itemKey, { enabled: false }]));
    expect(toolbarGroups(allToolsOff)).toMatchObject({ tools: false, pointerTools: false, panelTools: false });
    expect(toolbarGroups({ tool_eraser: { enabled: false } }).pointerTools).toBe(true);
  });
});

describe('tooltips', () => {
  it.each([
    ['Freehand', { tool_pen: { shortcut: '2' } }, 'tool_pen', 'Freehand (2)'],
    ['Freehand', { tool_pen: { shortcut: '' } }, 'tool_pen', 'Freehand'],
    ['Freehand', { tool_pen: { shortcut: '[NULL]' } }, 'tool_pen', 'Freehand'],
    ['Freehand', {}, 'tool_pen', 'Freehand'],
    ['Text', { tool_text: { shortcut: 'CmdOrCtrl+Shift+T' } }, 'tool_text', 'Text (Ctrl+Shift+T)'],
  ])('%s with %j', (label, items, key, tooltip) => {
    expect(itemTooltip(label, items, key, false)).toBe(tooltip);
  });

  it('names colours in English words, the rainbow in the page language', () => {
    expect(colorLabel('color_rainbow', en)).toBe('Rainbow');
    expect(colorLabel('color_cyan', createTranslator('de'))).toBe('Cyan');
    expect(colorLabel('color_teal', en)).toBe('teal');
    expect(colorLabel('color_rainbow', createTranslator('pt'))).not.toBe('Rainbow');
  });

  it('offers customizing on colours 1 to 6 only', () => {
    expect(colorTooltip(0, { color_0: { shortcut: 'Ctrl+1' } }, en, false)).toBe('Rainbow (Ctrl+1)');
    expect(colorTooltip(1, { color_1: { shortcut: 'Ctrl+2' } }, en, false)).toBe('Cyan (Ctrl+2) (double-click to customize)');
    expect(colorTooltip(1, { color_1: { shortcut: '' } }, en, false)).toBe('Cyan (double-click to customize)');
  });
});

describe('stroke values', () => {
  it('takes the custom width, else the preset row, else 12', () => {
    expect(currentStrokeWidth(30, 0)).toBe(30);
    expect(currentStrokeWidth(undefined, 1)).toBe(8);
    expect(currentStrokeWidth(null, 7)).toBe(12);
  });

  it('fills the track up to the width', () => {
    expect(strokeFillPercent(8, 72)).toBeCloseTo(9.859, 3);
    expect(strokeFillPercent(1, 72)).toBe(0);
    expect(strokeFillPercent(500, 72)).toBe(100);
    expect(strokeFillPercent(1, 1)).toBe(0);
  });

  it.each([
    [10, 8],
    [100, 32],
    [3, 2],
    [6, 4],
    [20, 16],
    [28, 24],
  ])('width %d makes the %d px preset active', (width, preset) => {
    expect(activePreset(width, STROKE_PRESETS)).toBe(preset);
  });

  it('shows the presets up to the maximum, with bars of their size', () => {
    expect(shownPresets(72)).toEqual([2, 4, 8, 12, 16, 24, 32]);
    expect(shownPresets(20)).toEqual([2, 4, 8, 12, 16]);
    expect(activePreset(5, [])).toBeNull();
    expect(STROKE_PRESETS.map(presetBarHeight)).toEqual([2, 2, 3, 5, 7, 10, 13]);
  });
});

describe('root classes', () => {
  const base = { theme: 'dark', orientation: 'horizontal' as const, position: { x: 100, y: 100 }, windowWidth: 1920, windowHeight: 1080, wheelCollapsed: false, snapping: false };

  it.each([
    ['vertical left of the middle', { orientation: 'vertical', position: { x: 900, y: 10 } }, 'pos-left'],
    ['vertical right of the middle', { orientation: 'vertical', position: { x: 940, y: 10 } }, 'pos-right'],
    ['fluent vertical is wider', { orientation: 'vertical', theme: 'fluent-light', position: { x: 920, y: 10 } }, 'pos-right'],
    ['the same place in another theme', { orientation: 'vertical', position: { x: 920, y: 10 } }, 'pos-left'],
    ['wheel uses its half width', { orientation: 'wheel', position: { x: 820, y: 10 } }, 'pos-right'],
    ['a folded wheel is narrow', { orientation: 'wheel', wheelCollapsed: true, position: { x: 820, y: 10 } }, 'pos-left'],
  ])('%s', (_what, patch, side) => {
    expect(toolbarRootClasses({ ...base, ...patch } as typeof base)).toContain(side);
  });

  it('names theme, layout and half of the window', () => {
    expect(toolbarRootClasses(base)).toEqual(['theme-dark', 'orient-horizontal', 'pos-top']);
    expect(toolbarRootClasses({ ...base, position: { x: 0, y: 540 }, snapping: true })).toEqual(['theme-dark', 'orient-horizontal', 'pos-bottom', 'is-magnetic-snapping']);
    expect(toolbarRootClasses({ ...base, theme: 'fluent' })).toEqual(['theme-fluent-dark', 'is-fluent', 'orient-horizontal', 'pos-top']);
  });

  it('reads old and missing theme and orientation names', () => {
    expect(normalizeTheme('fluent')).toBe('fluent-dark');
    expect(normalizeTheme('')).toBe('dark');
    expect(isFluentTheme('light')).toBe(false);
    expect(toOrientation('diagonal')).toBe('horizontal');
    expect(toOrientation('wheel')).toBe('wheel');
  });
});

describe('wheel places', () => {
  it('starts at the top and goes clockwise', () => {
    expect(wheelToolOffsets(3)).toEqual([
      { x: 0, y: -112 },
      { x: 97, y: 56 },
      { x: -97, y: 56 },
    ]);
    expect(wheelToolOffsets(4)).toEqual([
      { x: 0, y: -112 },
      { x: 112, y: 0 },
      { x: 0, y: 112 },
      { x: -112, y: 0 },
    ]);
    expect(wheelToolOffsets(0)).toEqual([]);
  });
});

describe('toolbar colour of the user', () => {
  it('picks dark text on a light colour, with the theme deciding opacity', () => {
    expect(toolbarColorVars('dark', '#FFD400')).toEqual({
      '--toolbar-bg': 'rgba(255, 212, 0, 0.95)',
      '--toolbar-text': '#1E1E1E',
      '--toolbar-border': 'rgba(0, 0, 0, 0.15)',
      '--toolbar-item-hover': 'rgba(0, 0, 0, 0.08)',
      '--toolbar-color-ring': '#000000',
      '--toolbar-item-active': '#10B981',
      '--toolbar-active-bg': 'rgba(16, 185, 129, 0.22)',
    });
    expect(toolbarColorVars('fluent-light', '#FFD400')['--toolbar-bg']).toBe('rgba(255, 212, 0, 1)');
  });

  it('picks white text on a dark colour', () => {
    expect(toolbarColorVars('light', '#203040')).toMatchObject({
      '--toolbar-text': '#FFFFFF',
      '--toolbar-border': 'rgba(255, 255, 255, 0.18)',
      '--toolbar-item-hover': 'rgba(255, 255, 255, 0.12)',
      '--toolbar-color-ring': '#FFFFFF',
      '--toolbar-active-bg': 'rgba(16, 185, 129, 0.18)',
    });
  });

  it.each(['', '#abc', 'red', '#12zz56', '#1234567', '#12 456'])('%j gives no variables', (colour) => {
    expect(toolbarColorVars('dark', colour)).toEqual({});
  });

  it.each([
    ['brutalism', '#111111', 'rgba(255, 90, 54, 0.3)'],
    ['fluent', '#34d399', 'rgba(52, 211, 153, 0.22)'],
    ['fluent-dark', '#34d399', 'rgba(52, 211, 153, 0.22)'],
    ['fluent-light', '#10b981', 'rgba(16, 185, 129, 0.13)'],
    ['neon', '#10B981', 'rgba(16, 185, 129, 0.22)'],
  ])('active colours of %s', (theme, item, background) => {
    const vars = toolbarColorVars(theme, '#336699');
    expect(vars['--toolbar-item-active']).toBe(item);
    expect(vars['--toolbar-active-bg']).toBe(background);
  });
});
