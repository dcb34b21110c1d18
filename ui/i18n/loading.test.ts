// @vitest-environment node
// A fresh module: no table but English has been fetched yet.
import { describe, expect, it } from 'vitest';
import { createTranslator, isLanguageLoaded, loadLanguage } from './index';

describe('tables fetched on demand', () => {
  it('shows English for a language until its table has come, then that language', async () => {
    expect(isLanguageLoaded('en')).toBe(true);
    expect(isLanguageLoaded('ja')).toBe(false);
    const before = createTranslator('ja');
    expect(before('settings.tabs.help')).toBe('Help');
    const twice = [loadLanguage('ja'), loadLanguage('ja')];
    await Promise.all(twice);
    expect(isLanguageLoaded('ja')).toBe(true);
    expect(createTranslator('ja')('settings.tabs.help')).toBe('ヘルプ');
    // A translator keeps the table it was made with; the pages make a new one.
    expect(before('settings.tabs.help')).toBe('Help');
    expect(isLanguageLoaded('ko')).toBe(false);
  });

  it.each(['xx', 'PT', 'constructor', ''])('counts %j, which has no table, as loaded: it shows English', async (code) => {
    expect(isLanguageLoaded(code)).toBe(true);
    await loadLanguage(code);
    expect(createTranslator(code)('tool.pen')).toBe('Freehand');
  });
});
