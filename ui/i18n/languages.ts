export const SUPPORTED_LANGUAGES = ['en', 'pt', 'es', 'fr', 'de', 'zh', 'ja', 'ko', 'ru', 'ar'] as const;
export type LanguageCode = (typeof SUPPORTED_LANGUAGES)[number];

export const FALLBACK_LANGUAGE: LanguageCode = 'en';

// Full tags (lower case, "-") whose language part alone would not be enough
// or that are common enough to name outright.
export const LOCALE_ALIASES: Readonly<Record<string, LanguageCode>> = Object.freeze({
  'en-us': 'en',
  'en-gb': 'en',
  'pt-br': 'pt',
  'pt-pt': 'pt',
  'es-es': 'es',
  'es-mx': 'es',
  'es-ar': 'es',
  'fr-fr': 'fr',
  'fr-ca': 'fr',
  'de-de': 'de',
  'de-at': 'de',
  'zh-cn': 'zh',
  'zh-tw': 'zh',
  'zh-hans': 'zh',
  'zh-hant': 'zh',
  'ja-jp': 'ja',
  'ko-kr': 'ko',
  'ru-ru': 'ru',
  'ar-sa': 'ar',
  'ar-eg': 'ar',
});

export interface LanguageOption {
  code: 'auto' | LanguageCode;
  /** Text key of the choice's label. */
  name: string;
}

export const LANGUAGE_OPTIONS: readonly LanguageOption[] = Object.freeze([
  { code: 'auto', name: 'language.auto' },
  ...SUPPORTED_LANGUAGES.map((code): LanguageOption => ({ code, name: `language.${code}` })),
]);

export function isSupportedLanguage(code: unknown): code is LanguageCode {
  return typeof code === 'string' && (SUPPORTED_LANGUAGES as readonly string[]).includes(code);
}
