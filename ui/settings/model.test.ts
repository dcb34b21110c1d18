// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  isToolbarItemEnabled,
  languageChoice,
  normalizeSettingsTab,
  normalizeTheme,
  refreshedValues,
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

describe('toolbar item rows', () => {
  const off = { enabled: false, shortcut: '' };
  const on = { enabled: true, shortcut: '' };
  it.each([
    ['a missing entry', {}, 'tool_pen', true],
    ['enabled false', { tool_pen: off }, 'tool_pen', false],
    ['enabled not exactly false', { tool_pen: { enabled: 0 } }, 'tool_pen', true],
    ['an entry that is not an object', { tool_pen: 'off' }, 'tool_pen', true],
    ['stroke_slider itself decides', { stroke_slider: off, stroke_0: on }, 'stroke_slider', false],
    ['one legacy entry off, one on', { stroke_0: off, stroke_1: on }, 'stroke_slider', true],
    ['only one legacy entry, off', { stroke_0: off }, 'stroke_slider', true],
    ['all four legacy entries off', { stroke_0: off, stroke_1: off, stroke_2: off, stroke_3: off }, 'stroke_slider', false],
  ])('%s', (_, items, key, enabled) => {
    expect(isToolbarItemEnabled(items, key)).toBe(enabled);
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

  it('follows a refresh in eight keys only', () => {
    expect(
      refreshedValues({
        app_scale: 83,
        theme: 'fluent',
        toolbar_orientation: '',
        magnetic_border: null,
        whiteboard_style: '',
        whiteboard_background_color: '',
        whiteboard_pattern_color: '#010101',
        whiteboard_pattern_style: 'grid',
        show_whiteboard: true,
        language: 'de',
        toolbar_background_color: '#ff0000',
        max_stroke_width: 150,
      }),
    ).toEqual({
      appScale: 85,
      theme: 'fluent-dark',
      toolbarOrientation: 'horizontal',
      magneticBorder: true,
      whiteboardStyle: 'standard',
      patternColor: '#010101',
      patternStyle: 'grid',
    });
    expect(refreshedValues({ magnetic_border: false })).toEqual({ magneticBorder: false });
    expect(refreshedValues(null)).toEqual({});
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
