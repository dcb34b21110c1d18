import { useEffect, useMemo, useRef, useState } from 'react';
import { FALLBACK_LANGUAGE, createTranslator, isLanguageLoaded, loadLanguage, type Translate } from './index';

/**
 * The translator of a language code. A table not fetched yet is asked for;
 * until it is here the texts of the language shown before stay (English at
 * first), and the component renders again when it comes.
 */
export function useTranslator(code: string): Translate {
  const ready = isLanguageLoaded(code);
  const shown = useRef<string>(FALLBACK_LANGUAGE);
  if (ready) shown.current = code;
  const [, setArrivals] = useState(0);
  useEffect(() => {
    if (ready) return;
    let current = true;
    loadLanguage(code).then(
      () => current && setArrivals((n) => n + 1),
      (error: unknown) => console.error(`[Orvanta] texts of "${code}" could not be loaded:`, error),
    );
    return () => {
      current = false;
    };
  }, [code, ready]);
  const active = ready ? code : shown.current;
  return useMemo(() => createTranslator(active), [active]);
}
