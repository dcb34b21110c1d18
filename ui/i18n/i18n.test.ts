// @vitest-environment node
import { beforeAll, describe, expect, it } from 'vitest';
import {
  LANGUAGE_OPTIONS,
  LOCALE_ALIASES,
  SUPPORTED_LANGUAGES,
  createTranslator,
  loadLanguage,
  normalizeLocale,
  resolveUiLanguage,
} from './index';
import { TRANSLATIONS } from './translations';

beforeAll(() => Promise.all(SUPPORTED_LANGUAGES.map(loadLanguage)));

describe('normalizeLocale', () => {
  const cases: Array<[unknown, string]> = [
    ['pt_BR', 'pt'],
    ['  PT-br  ', 'pt'],
    ['pt-PT', 'pt'],
    ['zh_Hant_TW', 'zh'],
    ['zh-Hans', 'zh'],
    ['de-CH', 'de'],
    ['fr_CA.UTF-8', 'fr'],
    ['ja', 'ja'],
    ['ar_EG', 'ar'],
    ['\tru_RU\n', 'ru'],
    ['', 'en'],
    ['   ', 'en'],
    ['C', 'en'],
    ['C.UTF-8', 'en'],
    ['POSIX', 'en'],
    ['it_IT', 'en'],
    ['-pt', 'en'],
    ['constructor', 'en'],
    ['__proto__', 'en'],
    ['hasOwnProperty', 'en'],
    ['toString-x', 'en'],
    [undefined, 'en'],
    [null, 'en'],
    [42, 'en'],
  ];
  it.each(cases)('%j -> %s', (locale, expected) => {
    expect(normalizeLocale(locale)).toBe(expected);
  });

  it('maps every alias to its code, whatever its case or separator', () => {
    expect(Object.keys(LOCALE_ALIASES)).toHaveLength(20);
    for (const [tag, code] of Object.entries(LOCALE_ALIASES)) {
      expect(normalizeLocale(tag.toUpperCase().replace('-', '_'))).toBe(code);
    }
  });
});

describe('resolveUiLanguage', () => {
  it('follows the system locale only for "auto" and leaves other settings unfolded', () => {
    expect(resolveUiLanguage('auto', 'fr_CA.UTF-8')).toBe('fr');
    expect(resolveUiLanguage('auto', '')).toBe('en');
    expect(resolveUiLanguage('de', 'fr_FR')).toBe('de');
    expect(resolveUiLanguage('PT', 'fr_FR')).toBe('PT');
    expect(resolveUiLanguage(' es ', 'fr_FR')).toBe(' es ');
    expect(createTranslator(resolveUiLanguage('PT', 'pt_BR'))('tool.pen')).toBe('Freehand');
  });
});

describe('LANGUAGE_OPTIONS', () => {
  it('lists "auto" and then the ten codes in order, each named by its text key', () => {
    expect(LANGUAGE_OPTIONS.map((o) => o.code)).toEqual(['auto', ...SUPPORTED_LANGUAGES]);
    expect(LANGUAGE_OPTIONS.map((o) => o.name)).toEqual(['language.auto', ...SUPPORTED_LANGUAGES.map((c) => `language.${c}`)]);
    for (const option of LANGUAGE_OPTIONS) expect(TRANSLATIONS.en[option.name]).toBeTruthy();
  });
});

describe('createTranslator', () => {
  it('falls back from the table to English and then to the key itself', () => {
    const fr = createTranslator('fr');
    expect(fr('settings.tabs.help')).toBe('Aide');
    expect(fr('tool.eraser')).toBe('Eraser');
    expect(fr('no.such.key')).toBe('no.such.key');
    expect(createTranslator('xx')('tool.pen')).toBe('Freehand');
    expect(createTranslator('constructor')('tool.pen')).toBe('Freehand');
    expect(createTranslator('__proto__')('tool.pen')).toBe('Freehand');
    expect(createTranslator('en')('constructor')).toBe('constructor');
    expect(createTranslator('en')('__proto__')).toBe('__proto__');
  });

  it('treats an empty text as missing', () => {
    const table = TRANSLATIONS.de as Record<string, string>;
    const saved = table['tool.line'];
    table['tool.line'] = '';
    try {
      expect(createTranslator('de')('tool.line')).toBe('Line');
    } finally {
      table['tool.line'] = saved;
    }
  });

  it('fills every occurrence of each placeholder and leaves unknown ones', () => {
    const t = createTranslator('en');
    expect(t('update.available.message', { latest: '1.2.0', current: '1.1.101' })).toBe(
      'Orvanta 1.2.0 is now available for download. You are currently using version 1.1.101.',
    );
    expect(t('update.check.upToDate')).toBe("You're on the latest version (v{version}).");
    expect(t('settings.appScale.desc', { cmd: 'Ctrl' })).toBe('Shortcut: Ctrl + and Ctrl -');
    expect(t('settings.maxStrokeWidth.desc', { min: 72, max: 200, other: 'x' })).toBe(
      'Set the maximum stroke width from 72px to 200px',
    );
    expect(t('settings.maxStrokeWidth.desc', { min: 1 })).toBe('Set the maximum stroke width from 1px to {max}px');
    expect(t('update.check.available', { version: "$& $1 $$ $'" })).toBe("New version $& $1 $$ $' is available for download.");
    expect(t('missing {a}', { a: 'b' })).toBe('missing b');
  });
});

describe('translation tables', () => {
  const english = Object.keys(TRANSLATIONS.en);
  const lacking17 = [
    'settings.interfaceSection', 'settings.whiteboardSection', 'settings.shortcut.idle',
    'settings.shortcut.recording', 'settings.shortcut.helper', 'settings.shortcut.unavailable',
    'settings.toolbarColor', 'settings.toolbarColor.desc', 'settings.resetToolbarColor', 'tool.eraser',
    'arrow.singleHead', 'arrow.doubleHead', 'arrow.headArrow', 'arrow.headTriangle', 'arrow.headCircle',
    'arrow.headDiamond', 'shape.fill',
  ];
  const lackingRu = [...lacking17, 'settings.clearDesk', 'settings.clearDesk.desc', 'tool.highlighter'];
  const lackingAr = [
    ...lackingRu, 'settings.toolsSection', 'settings.colorsSection', 'settings.strokesSection',
    'settings.maxStrokeWidth', 'settings.maxStrokeWidth.title', 'settings.maxStrokeWidth.desc',
    'settings.enabled', 'settings.disabled',
  ];
  const lacking: Record<string, string[]> = {
    pt: [], es: lacking17, fr: lacking17, de: lacking17, zh: lacking17, ja: lacking17, ko: lacking17,
    ru: lackingRu, ar: lackingAr,
  };
  const samples: Record<string, [string, string, string]> = {
    en: ['Auto (System)', 'Help', 'Freehand'],
    pt: ['Automático (Sistema)', 'Ajuda', 'Desenho Livre'],
    es: ['Automático (Sistema)', 'Ayuda', 'Dibujo Libre'],
    fr: ['Automatique (Système)', 'Aide', 'Dessin Libre'],
    de: ['Automatisch (System)', 'Hilfe', 'Freihand'],
    zh: ['自动（系统）', '帮助', '自由绘制'],
    ja: ['自動（システム）', 'ヘルプ', 'フリーハンド'],
    ko: ['자동 (시스템)', '도움말', '자유 그리기'],
    ru: ['Авто (Система)', 'Помощь', 'Свободное рисование'],
    ar: ['تلقائي (النظام)', 'مساعدة', 'رسم حر'],
  };
  const placeholders = (text: string) => (text.match(/\{[a-z]+\}/gi) ?? []).sort();

  it('has the 163 English keys and the ten tables', () => {
    expect(english).toHaveLength(163);
    expect(Object.keys(TRANSLATIONS)).toEqual([...SUPPORTED_LANGUAGES]);
  });

  it.each(Object.keys(lacking))('%s holds English keys minus its listed ones, in English order', (code) => {
    const table = TRANSLATIONS[code as keyof typeof TRANSLATIONS];
    expect(Object.keys(table)).toEqual(english.filter((key) => !lacking[code].includes(key)));
    for (const [key, text] of Object.entries(table)) {
      expect(typeof text === 'string' && text.trim() !== '', `${code} ${key}`).toBe(true);
      expect(placeholders(text), `${code} ${key}`).toEqual(placeholders(TRANSLATIONS.en[key]));
      if (TRANSLATIONS.en[key].includes('Orvanta')) expect(text, `${code} ${key}`).toContain('Orvanta');
      if (key.startsWith('language.') && key !== 'language.auto') expect(text).toBe(TRANSLATIONS.en[key]);
    }
  });

  it.each(Object.keys(samples))('%s shows its sample texts', (code) => {
    const t = createTranslator(code);
    expect([t('language.auto'), t('settings.tabs.help'), t('tool.pen')]).toEqual(samples[code]);
  });
});
