import { FALLBACK_LANGUAGE, LOCALE_ALIASES, isSupportedLanguage, type LanguageCode } from './languages';
import { en } from './tables/en';
import { pt } from './tables/pt';
import { es } from './tables/es';
import { fr } from './tables/fr';
import { de } from './tables/de';
import { zh } from './tables/zh';
import { ja } from './tables/ja';
import { ko } from './tables/ko';
import { ru } from './tables/ru';
import { ar } from './tables/ar';

export * from './languages';

export type TextTable = Readonly<Record<string, string>>;
export type TranslateParams = Record<string, unknown>;
export type Translate = (key: string, params?: TranslateParams) => string;

export const TRANSLATIONS: Readonly<Record<LanguageCode, TextTable>> = Object.freeze({
  en, pt, es, fr, de, zh, ja, ko, ru, ar,
});

const hasOwn = (object: object, key: string): boolean => Object.prototype.hasOwnProperty.call(object, key);

// Locale texts come from the environment, so a tag such as "constructor" must
// never find something on Object.prototype.
export function normalizeLocale(locale: unknown): LanguageCode {
  if (typeof locale !== 'string' || locale === '') return FALLBACK_LANGUAGE;
  const tag = locale.trim().toLowerCase().replaceAll('_', '-');
  if (hasOwn(LOCALE_ALIASES, tag)) return LOCALE_ALIASES[tag];
  const primary = tag.split('-', 1)[0];
  return isSupportedLanguage(primary) ? primary : FALLBACK_LANGUAGE;
}

/** "auto" follows the system; any other setting is used as it stands, unchecked. */
export function resolveUiLanguage(language: string, systemLocale: string): string {
  return language === 'auto' ? normalizeLocale(systemLocale) : language;
}

function lookup(table: TextTable, key: string): string | undefined {
  if (!hasOwn(table, key)) return undefined;
  const text = table[key];
  return typeof text === 'string' && text !== '' ? text : undefined;
}

export function createTranslator(code: string): Translate {
  const table: TextTable = hasOwn(TRANSLATIONS, code) ? TRANSLATIONS[code as LanguageCode] : TRANSLATIONS.en;
  const fallback = TRANSLATIONS.en;
  return (key, params) => {
    let text = lookup(table, key) ?? lookup(fallback, key) ?? key;
    if (params) {
      for (const name of Object.keys(params)) {
        // split/join, not replace(): a value such as "$&" must come out literally.
        text = text.split(`{${name}}`).join(String(params[name]));
      }
    }
    return text;
  };
}
