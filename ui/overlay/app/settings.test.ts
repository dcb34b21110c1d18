import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PALETTE, resetPalette } from '../../shared/palette';
import { refreshPalette, refreshPatch } from './refresh';
import { initialOverlayState } from './settingsState';
import { makeOverlay } from './testing/overlayHarness';

beforeEach(() => {
  resetPalette();
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('start state from the settings', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['an empty payload', {}, {
      tool: 'pen', colorIndex: 0, widthIndex: 0, customWidth: 4, maxStrokeWidth: 72, defaultFigure: 'pen',
      showDrawings: true, theme: 'dark', language: 'auto', systemLocale: 'en', appScale: 100, toolbarItems: {},
      whiteboardStyle: 'standard', whiteboardBackgroundColor: '#f5faff', whiteboardPatternColor: '#9d9d9d',
      whiteboardPatternStyle: 'cross', toolbarBackgroundColor: '', toolbarOrientation: 'horizontal', magneticBorder: true,
    }],
    ['unknown tools and out-of-range indices', { tool_bar_active_tool: 'Pen', tool_bar_default_figure: 'circle', tool_bar_active_color_index: 7, tool_bar_active_weight_index: 2.5 },
      { tool: 'pen', defaultFigure: 'pen', colorIndex: 0, widthIndex: 0 }],
    ['the custom width falls back to the preset and is clamped to the maximum', { tool_bar_active_weight_index: 3, max_stroke_width: 0 }, { customWidth: 16, maxStrokeWidth: 72 }],
    ['a custom width above the maximum', { tool_bar_custom_width: 500, max_stroke_width: 150 }, { customWidth: 150, maxStrokeWidth: 150 }],
    ['a maximum out of range', { max_stroke_width: 900 }, { maxStrokeWidth: 200 }],
    ['"fluent" shows as fluent-dark', { theme: 'fluent' }, { theme: 'fluent-dark' }],
    ['a language code or auto', { language: 'pt-BR' }, { language: 'auto' }],
    ['a stored scale of 132 shows as 130', { app_scale: 132 }, { appScale: 130 }],
    ['drawings off and magnetic border off', { show_drawings: false, magnetic_border: false }, { showDrawings: false, magneticBorder: false }],
  ])('%s', (_what, settings, expected) => {
    expect(initialOverlayState(settings)).toMatchObject(expected);
  });

  it('takes the stored custom colours into the palette before the first render', () => {
    makeOverlay({ custom_colors: { 2: '#123456' } });
    expect(PALETTE[2]).toMatchObject({ color: '#123456', highlighterColor: '#12345670', name: 'color_red' });
  });
});

describe('refresh', () => {
  const base = initialOverlayState({ show_whiteboard: false, theme: 'dark', tool_bar_x: 5, tool_bar_y: 7, key_binding_show_hide_toolbar: 'Control+B' });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['missing keys change nothing', { unrelated: 1 }, {}],
    ['empty texts change nothing', { theme: '', whiteboard_style: '', language: '', systemLocale: '' }, {}],
    ['flags take present values, false included', { show_whiteboard: true, show_drawings: false, show_drawing_border: false }, { showWhiteboard: true, showDrawings: false, showDrawingBorder: false }],
    ['whiteboard texts', { whiteboard_style: 'chalkboard', whiteboard_pattern_style: 'grid' }, { whiteboardStyle: 'chalkboard', whiteboardPatternStyle: 'grid' }],
    ['a null toolbar colour is the empty text', { toolbar_background_color: null }, { toolbarBackgroundColor: '' }],
    ['an empty orientation is horizontal', { toolbar_orientation: '' }, { toolbarOrientation: 'horizontal' }],
    ['magnetic border on unless false', { magnetic_border: 0 }, { magneticBorder: true }],
    ['fluent theme', { theme: 'fluent' }, { theme: 'fluent-dark' }],
    ['an unknown language is auto', { language: 'xx' }, { language: 'auto' }],
    ['the scale snaps to a step', { app_scale: 131 }, { appScale: 130 }],
    ['one coordinate keeps the other', { tool_bar_x: 40, tool_bar_y: null }, { toolbarPosition: { x: 40, y: 7 } }],
    ['null toolbar items change nothing', { toolbar_items: null }, {}],
    ['the maximum width is set before the custom width it limits', { tool_bar_custom_width: 150, max_stroke_width: 100 }, { maxStrokeWidth: 100, customWidth: 100 }],
    ['custom colours', { custom_colors: { 1: '#ABCDEF' } }, { customColors: { 1: '#ABCDEF' } }],
    ['null custom colours are none', { custom_colors: null }, { customColors: {} }],
  ])('%s', (_what, payload, expected) => {
    expect(refreshPatch(base, payload)).toEqual(expected);
  });

  it('never takes the tool, colour, width or the fixed bindings', () => {
    const patch = refreshPatch(base, {
      tool_bar_active_tool: 'eraser', tool_bar_active_color_index: 4, tool_bar_active_weight_index: 3, show_tool_bar: false,
      tool_bar_default_figure: 'oval', key_binding_show_hide_toolbar: 'Control+Q',
    });
    expect(patch).toEqual({});
  });

  it('custom colours start the palette again from its defaults', () => {
    refreshPalette({ custom_colors: { 2: '#111111', 3: '#222222' } });
    refreshPalette({ custom_colors: { 2: '#333333' } });
    expect(PALETTE.map((e) => e.color).slice(1, 4)).toEqual(['#00BBFB', '#333333', '#2BFB00']);
    refreshPalette({ custom_colors: {} });
    expect(PALETTE[2].color).toBe('#FF2956');
    refreshPalette({ theme: 'light' });
    expect(PALETTE[2].color).toBe('#FF2956');
  });

  it('logs its arrival and keeps figures in the colours they were drawn with', () => {
    const o = makeOverlay({ tool_bar_active_color_index: 2 });
    o.stroke([0, 0], [10, 0]);
    o.controller.actions.refresh({ custom_colors: { 2: '#010203' } });
    expect(console.log).toHaveBeenCalledWith('Main -> Renderer: Refresh Settings');
    o.stroke([0, 10], [10, 10]);
    expect(o.figures().map((f) => f.color)).toEqual(['#FF2956', '#010203']);
  });
});

describe('the delayed save of the toolbar state', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  const TEN_KEYS = [
    'show_whiteboard', 'show_drawings', 'show_tool_bar', 'tool_bar_active_tool', 'tool_bar_active_color_index',
    'tool_bar_active_weight_index', 'tool_bar_custom_width', 'tool_bar_default_figure', 'tool_bar_x', 'tool_bar_y',
  ];

  it('sends nothing for the values at mount, and one save with all ten keys for three quick changes', () => {
    const o = makeOverlay();
    vi.advanceTimersByTime(1000);
    expect(o.bridge.invokeSetSettings).not.toHaveBeenCalled();
    o.tool('line');
    vi.advanceTimersByTime(200);
    o.tool('oval');
    vi.advanceTimersByTime(200);
    o.tool('laser');
    vi.advanceTimersByTime(299);
    expect(o.bridge.invokeSetSettings).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(o.bridge.invokeSetSettings).toHaveBeenCalledTimes(1);
    const [patch] = o.bridge.invokeSetSettings.mock.calls[0] as [Record<string, unknown>];
    expect(Object.keys(patch).sort()).toEqual([...TEN_KEYS].sort());
    expect(patch).toMatchObject({ tool_bar_active_tool: 'laser', tool_bar_default_figure: 'oval', tool_bar_x: 5, tool_bar_y: 5 });
  });

  it('a refresh that shows the whiteboard is saved back 300 ms later', () => {
    const o = makeOverlay();
    o.controller.actions.refresh({ show_whiteboard: true });
    vi.advanceTimersByTime(300);
    expect(o.bridge.invokeSetSettings).toHaveBeenCalledWith(expect.objectContaining({ show_whiteboard: true }));
  });

  it('a refresh within the wait puts back the stored position, and the save writes that', () => {
    const o = makeOverlay();
    o.controller.actions.setPosition({ x: 300, y: 200 });
    vi.advanceTimersByTime(100);
    o.controller.actions.refresh({ tool_bar_x: 5, tool_bar_y: 5, tool_bar_custom_width: 8 });
    vi.advanceTimersByTime(300);
    expect(o.bridge.invokeSetSettings).toHaveBeenCalledTimes(1);
    expect(o.bridge.invokeSetSettings).toHaveBeenCalledWith(expect.objectContaining({ tool_bar_x: 5, tool_bar_y: 5 }));
  });

  it('changes nothing it does not save: strokes and undo schedule no save', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [50, 0]);
    o.controller.actions.undo();
    vi.advanceTimersByTime(1000);
    expect(o.bridge.invokeSetSettings).not.toHaveBeenCalled();
    expect(console.log).not.toHaveBeenCalledWith('Renderer -> Main: Invoke Set Settings');
  });
});
