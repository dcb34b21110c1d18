// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  languageChoice,
  normalizeSettingsTab,
  normalizeTheme,
  refreshedShortcuts,
  refreshedToolbarItems,
  refreshedValues,
  shortcutsFromConfiguration,
  snapAppScale,
  strokeWidthChoices,
  toolbarDefaultColor,
  updateCheckFromAnswer,
  valuesFromConfiguration,
  defaultsFromConfiguration,
} from './model';

describe('value helpers', () => {
  it.each([
    [83, 85],
    [82.5, 80],
    [52.5, 50],
    [77.5, 75],
    [100, 100],
    [49, 50],
    [-10, 50],
    [201, 200],
    [1e9, 200],
    ['135', 135],
    ['x', 100],
    [undefined, 100],
    [Number.NaN, 100],
  ])('snapAppScale(%j) = %d', (value, step) => {
    expect(snapAppScale(value)).toBe(step);
  });

  it('normalises themes and tabs', () => {
    expect(['fluent', '', undefined, null, 'light', 'neon'].map(normalizeTheme)).toEqual([
      'fluent-dark', 'dark', 'dark', 'dark', 'light', 'neon',
    ]);
    expect(['application', 'about', 'shortcuts', 'Help', '', 'constructor', 7].map(normalizeSettingsTab)).toEqual([
      'appearance', 'about', 'shortcuts', 'appearance', 'appearance', 'appearance', 'appearance',
    ]);
    expect(['dark', 'light', 'brutalism', 'fluent-light', 'fluent-dark', 'fluent', 'neon', 'constructor'].map(toolbarDefaultColor)).toEqual([
      '#000000', '#ffffff', '#ffe44d', '#f3f6fb', '#2f3339', '#2f3339', '#000000', '#000000',
    ]);
    expect(['auto', 'pt', 'PT', 'pt-BR', '', null].map(languageChoice)).toEqual(['auto', 'pt', 'auto', 'auto', 'auto', 'auto']);
  });

  it('offers the stroke widths within the bounds', () => {
    expect(strokeWidthChoices(72, 200)).toEqual([72, 100, 150, 200]);
    expect(strokeWidthChoices(100, 150)).toEqual([100, 150]);
  });
});

describe('page state from the configuration', () => {
  it('takes the fallbacks for what is missing or empty', () => {
    expect(valuesFromConfiguration({})).toEqual({
      showWhiteboard: false,
      showDrawingBorder: true,
      launchOnLogin: false,
      theme: 'dark',
      language: 'auto',
      appScale: 100,
      toolbarOrientation: 'horizontal',
      magneticBorder: true,
      whiteboardStyle: 'standard',
      whiteboardColor: '#f5faff',
      patternColor: '#9d9d9d',
      patternStyle: 'cross',
      toolbarColor: '#000000',
      customToolbarColor: false,
      maxStrokeWidth: 72,
    });
    expect(defaultsFromConfiguration({})).toEqual({
      systemLocale: 'en',
      whiteboardColor: '#f5faff',
      patternColor: '#9d9d9d',
      strokeWidthMin: 72,
      strokeWidthMax: 200,
    });
  });

  it('reads the given values, the defaults where a value is empty, and the theme colour', () => {
    const values = valuesFromConfiguration({
      theme: 'fluent',
      app_scale: 0,
      toolbar_background_color: '',
      whiteboard_style: '',
      whiteboard_style_default: 'chalkboard',
      whiteboard_background_color: '',
      whiteboard_background_color_default: '#eeeeee',
      max_stroke_width: 0,
      max_stroke_width_default: 100,
      magnetic_border: 0,
      show_drawing_border: false,
    });
    expect(values).toMatchObject({
      theme: 'fluent-dark',
      appScale: 100,
      toolbarColor: '#2f3339',
      customToolbarColor: false,
      whiteboardStyle: 'chalkboard',
      whiteboardColor: '#eeeeee',
      maxStrokeWidth: 100,
      magneticBorder: true,
      showDrawingBorder: false,
    });
    expect(valuesFromConfiguration({ toolbar_background_color: '#123456', theme: 'light' })).toMatchObject({
      toolbarColor: '#123456',
      customToolbarColor: true,
    });
  });

  it('follows a refresh in every key the page shows; keys it lacks keep their values', () => {
    const current = valuesFromConfiguration({ theme: 'dark', show_whiteboard: true, language: 'pt', max_stroke_width: 150 });
    expect(
      refreshedValues(
        {
          app_scale: 83,
          theme: 'fluent',
          toolbar_orientation: '',
          magnetic_border: null,
          whiteboard_style: '',
          whiteboard_background_color: '',
          whiteboard_pattern_color: '#010101',
          whiteboard_pattern_style: 'grid',
          show_whiteboard: false,
          show_drawing_border: false,
          launch_on_login: true,
          language: 'de',
          toolbar_background_color: '#ff0000',
          max_stroke_width: 100,
        },
        current,
      ),
    ).toEqual({
      ...current,
      appScale: 85,
      theme: 'fluent-dark',
      toolbarOrientation: 'horizontal',
      magneticBorder: true,
      whiteboardStyle: 'standard',
      patternColor: '#010101',
      patternStyle: 'grid',
      showWhiteboard: false,
      showDrawingBorder: false,
      launchOnLogin: true,
      language: 'de',
      toolbarColor: '#ff0000',
      customToolbarColor: true,
      maxStrokeWidth: 100,
    });
    expect(refreshedValues({ magnetic_border: false }, current)).toEqual({ ...current, magneticBorder: false });
    expect(refreshedValues(null, current)).toBe(current);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>, Record<string, unknown>]>([
    ['a theme without a colour of its own shows the theme colour', {}, { theme: 'light' }, { toolbarColor: '#ffffff', customToolbarColor: false }],
    ['a theme keeps a colour of the user', { toolbar_background_color: '#123456' }, { theme: 'light' }, { toolbarColor: '#123456' }],
    ['an emptied colour is the colour of the theme of the same refresh', { toolbar_background_color: '#123456' }, { theme: 'brutalism', toolbar_background_color: '' }, { toolbarColor: '#ffe44d', customToolbarColor: false }],
    ['an unknown language shows as auto', { language: 'de' }, { language: 'xx' }, { language: 'auto' }],
    ['a maximum width that is no number is kept out', { max_stroke_width: 150 }, { max_stroke_width: 'wide' }, { maxStrokeWidth: 150 }],
  ])('%s', (_what, config, payload, expected) => {
    expect(refreshedValues(payload, valuesFromConfiguration(config))).toMatchObject(expected);
  });

  it('takes the bindings and toolbar items of a refresh, the overlay bindings spelled with Control', () => {
    const shortcuts = shortcutsFromConfiguration({ key_binding_clear_desk: 'Alt+L', key_binding_clear_desk_default: 'Control+L', key_binding_show_hide_toolbar: 'Control+B' });
    const next = refreshedShortcuts({ key_binding_show_hide_app: 'CmdOrCtrl+Shift+D', key_binding_clear_desk: 'CmdOrCtrl+L', key_binding_show_hide_toolbar: 7 }, shortcuts);
    expect(next.key_binding_show_hide_app.accelerator).toBe('CmdOrCtrl+Shift+D');
    expect(next.key_binding_clear_desk).toEqual({ accelerator: 'Control+L', default: shortcuts.key_binding_clear_desk.default });
    expect(next.key_binding_show_hide_toolbar).toBe(shortcuts.key_binding_show_hide_toolbar);
    const items = { tool_pen: { enabled: false } };
    expect(refreshedToolbarItems({ toolbar_items: items }, {})).toBe(items);
    expect(refreshedToolbarItems({ toolbar_items: null }, items)).toBe(items);
  });
});

describe('update check answers', () => {
  it('keeps the fields given and makes empty ones null', () => {
    expect(updateCheckFromAnswer({ status: 'update_available', currentVersion: '1.1.101', latestVersion: '1.2.0', downloadUrl: 'https://x/download' })).toEqual({
      status: 'update_available',
      currentVersion: '1.1.101',
      latestVersion: '1.2.0',
      downloadUrl: 'https://x/download',
    });
    expect(updateCheckFromAnswer({ currentVersion: '', latestVersion: 3 })).toEqual({
      status: 'unavailable',
      currentVersion: null,
      latestVersion: null,
      downloadUrl: null,
    });
    expect(updateCheckFromAnswer(null).status).toBe('unavailable');
  });
});
