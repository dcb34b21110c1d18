import { FALLBACK_LANGUAGE, LOCALE_ALIASES, isSupportedLanguage, type LanguageCode } from './languages';
import { en } from './tables/en';

export * from './languages';

export type TextTable = Readonly<Record<string, string>>;
export type TranslateParams = Record<string, unknown>;
export type Translate = (key: string, params?: TranslateParams) => string;

// English is the fallback of every other table and ships with the page; the
// others are fetched when a page first needs them, so a start carries the
// texts of one language, not of ten.
const TABLE_LOADERS: Readonly<Record<Exclude<LanguageCode, 'en'>, () => Promise<TextTable>>> = {
  pt: () => import('./tables/pt').then((m) => m.pt),
  es: () => import('./tables/es').then((m) => m.es),
  fr: () => import('./tables/fr').then((m) => m.fr),
  de: () => import('./tables/de').then((m) => m.de),
  zh: () => import('./tables/zh').then((m) => m.zh),
  ja: () => import('./tables/ja').then((m) => m.ja),
  ko: () => import('./tables/ko').then((m) => m.ko),
  ru: () => import('./tables/ru').then((m) => m.ru),
  ar: () => import('./tables/ar').then((m) => m.ar),
};

const loadedTables = new Map<string, TextTable>([['en', en]]);
const loading = new Map<string, Promise<void>>();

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

/** Whether the texts of `code` are here; a code without a table counts as here (it shows English). */
export function isLanguageLoaded(code: string): boolean {
  return loadedTables.has(code) || !isSupportedLanguage(code);
}

/**
 * Fetches the table of `code` once; resolves when its texts are here. A
 * table that cannot be fetched rejects, and is asked for again next time.
 */
export function loadLanguage(code: string): Promise<void> {
  if (isLanguageLoaded(code)) return Promise.resolve();
  let pending = loading.get(code);
  if (!pending) {
    pending = TABLE_LOADERS[code as Exclude<LanguageCode, 'en'>]().then(
      (table) => {
        loadedTables.set(code, table);
        loading.delete(code);
      },
      (error: unknown) => {
        loading.delete(code);
        throw error;
      },
    );
    loading.set(code, pending);
  }
  return pending;
}

/** The translator of `code` with the tables loaded so far: English stands in for one not yet here. */
export function createTranslator(code: string): Translate {
  const table: TextTable = loadedTables.get(code) ?? en;
  const fallback: TextTable = en;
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
