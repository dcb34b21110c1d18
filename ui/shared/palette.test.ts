// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest';
import {
  PALETTE,
  applyCustomColors,
  displayColor,
  hueColor,
  isWhiteIndex,
  paletteColors,
  resetPalette,
  setCustomColor,
} from './palette';

afterEach(resetPalette);

describe('palette', () => {
  it('starts with the seven default entries', () => {
    expect(PALETTE.map((e) => [e.name, e.color, e.highlighterColor])).toEqual([
      ['color_rainbow', '#000000', '#00000070'],
      ['color_cyan', '#00BBFB', '#00BBFB70'],
      ['color_red', '#FF2956', '#FF295670'],
      ['color_green', '#2BFB00', '#2BFB0070'],
      ['color_yellow', '#F9FF00', '#F9FF0070'],
      ['color_purple', '#7D4FCD', '#7D4FCD70'],
      ['color_white', '#FFFFFF', '#FFFFFF70'],
    ]);
  });

  it('changes an entry in place and keeps its name, so white stays white', () => {
    const entry = PALETTE[6];
    setCustomColor(6, '#7D4FCD');
    expect(PALETTE[6]).toBe(entry);
    expect(PALETTE[6]).toEqual({ color: '#7D4FCD', highlighterColor: '#7D4FCD70', name: 'color_white' });
    expect(isWhiteIndex(6)).toBe(true);
    resetPalette();
    expect(PALETTE[6]).toBe(entry);
    expect(paletteColors(6)).toEqual({ color: '#FFFFFF', highlighterColor: '#FFFFFF70' });
  });

  it('ignores entries that do not exist and colours that are not texts', () => {
    const before = JSON.stringify(PALETTE);
    for (const index of [-1, 7, 1.5, NaN]) setCustomColor(index, '#123456');
    setCustomColor(2, 42);
    setCustomColor(2, null);
    expect(JSON.stringify(PALETTE)).toBe(before);
  });

  it('applies a map of custom colours key by key', () => {
    applyCustomColors({ '2': '#111111', '5': '#222222', x: '#333333', '9': '#444444', '3': 7 });
    expect(PALETTE.map((e) => e.color)).toEqual(['#000000', '#00BBFB', '#111111', '#2BFB00', '#F9FF00', '#222222', '#FFFFFF']);
    expect(PALETTE[2].highlighterColor).toBe('#11111170');
    applyCustomColors(null);
    applyCustomColors(undefined);
  });

  it('reads colours by index', () => {
    expect(paletteColors(7)).toEqual({});
    expect(paletteColors(1)).toEqual({ color: '#00BBFB', highlighterColor: '#00BBFB70' });
    expect(displayColor(3, 90)).toBe('#2BFB00');
    expect(displayColor(0, 370)).toBe('hsl(10, 70%, 60%)');
    expect(displayColor(9, 0)).toBeUndefined();
  });

  it('writes hues modulo 360 and never an invalid colour', () => {
    expect(hueColor(0)).toBe('hsl(0, 70%, 60%)');
    expect(hueColor(725.5)).toBe('hsl(5.5, 70%, 60%)');
    expect(hueColor(-30)).toBe('hsl(330, 70%, 60%)');
    expect(hueColor(NaN)).toBe('hsl(0, 70%, 60%)');
    expect(hueColor(Infinity)).toBe('hsl(0, 70%, 60%)');
  });
});
