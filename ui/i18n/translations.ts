// All ten tables at once, for checks that compare them. The pages never
// import this: they fetch a table when they need it (index.ts).
import type { LanguageCode } from './languages';
import type { TextTable } from './index';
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

export const TRANSLATIONS: Readonly<Record<LanguageCode, TextTable>> = Object.freeze({
  en, pt, es, fr, de, zh, ja, ko, ru, ar,
});
