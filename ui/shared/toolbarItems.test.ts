// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { isToolbarItemEnabled, toolbarItemShortcut } from './toolbarItems';

const off = { enabled: false, shortcut: '' };

describe('toolbar item visibility, for the toolbar and the settings rows alike', () => {
  it.each([
    ['no entry', {}, 'tool_pen', true],
    ['an entry with only a shortcut', { tool_pen: { shortcut: '4' } }, 'tool_pen', true],
    ['enabled false', { tool_pen: off }, 'tool_pen', false],
    ['enabled null is not false', { tool_pen: { enabled: null } }, 'tool_pen', true],
    ['enabled 0 is not false', { tool_pen: { enabled: 0 } }, 'tool_pen', true],
    ['an entry that is no object', { tool_pen: 'off' }, 'tool_pen', true],
    ['stroke_slider decides itself', { stroke_slider: off, stroke_0: {} }, 'stroke_slider', false],
    ['stroke_slider present but without enabled', { stroke_slider: {}, stroke_1: off }, 'stroke_slider', true],
    ['legacy: the only entry disabled', { stroke_1: off }, 'stroke_slider', false],
    ['legacy: one of two present entries enabled', { stroke_0: off, stroke_2: {} }, 'stroke_slider', true],
    ['legacy: every present entry disabled', { stroke_0: off, stroke_3: off }, 'stroke_slider', false],
    ['legacy: all four disabled', { stroke_0: off, stroke_1: off, stroke_2: off, stroke_3: off }, 'stroke_slider', false],
    ['no legacy keys either', { tool_pen: {} }, 'stroke_slider', true],
    ['a key named like an object member', {}, 'constructor', true],
  ])('%s', (_what, items, key, visible) => {
    expect(isToolbarItemEnabled(items as Record<string, unknown>, key)).toBe(visible);
  });

  it('reads a shortcut only from a text', () => {
    expect(toolbarItemShortcut({ tool_pen: { shortcut: 'P' } }, 'tool_pen')).toBe('P');
    expect(toolbarItemShortcut({ tool_pen: { shortcut: 5 } }, 'tool_pen')).toBe('');
    expect(toolbarItemShortcut({}, 'tool_pen')).toBe('');
  });
});
