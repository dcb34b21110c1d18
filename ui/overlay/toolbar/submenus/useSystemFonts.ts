// The font families the text submenu offers: a few that every desktop has
// until the installed ones have been asked for, once per toolbar.
import { useEffect, useRef, useState } from 'react';
import type { ElectronAPI } from '../../../shared/bridge';
import { DEFAULT_FONT_FAMILY } from '../../figures';

export const BUILT_IN_FONTS: readonly string[] = Object.freeze([DEFAULT_FONT_FAMILY, 'Arial', 'Times New Roman', 'Courier New', 'Georgia']);

export type FontSource = () => Promise<unknown> | undefined;

const fromBridge: FontSource = () => {
  const api: Pick<ElectronAPI, 'getSystemFonts'> | undefined = typeof window === 'undefined' ? undefined : window.electronAPI;
  return api?.getSystemFonts();
};

/** Asks for the installed fonts the first time `wanted` is true; a failure lets the next time ask again. */
export function useSystemFonts(wanted: boolean, source: FontSource = fromBridge): readonly string[] {
  const [fonts, setFonts] = useState<readonly string[]>(BUILT_IN_FONTS);
  const fetched = useRef(false);
  const inFlight = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (!wanted || fetched.current || inFlight.current) return;
    let answer: Promise<unknown> | undefined;
    try {
      answer = source();
    } catch (error) {
      console.error('Failed to fetch system fonts:', error);
      return;
    }
    if (!answer) return;
    inFlight.current = true;
    answer.then(
      (list) => {
        inFlight.current = false;
        fetched.current = true;
        const names = Array.isArray(list) ? list.filter((name): name is string => typeof name === 'string' && name !== '') : [];
        if (names.length > 0 && mounted.current) setFonts([DEFAULT_FONT_FAMILY, ...names]);
      },
      (error) => {
        inFlight.current = false;
        console.error('Failed to fetch system fonts:', error);
      },
    );
  }, [wanted, source]);

  return fonts;
}

export const FONT_LIST_LIMIT = 100;

export function matchingFonts(fonts: readonly string[], search: string): string[] {
  const needle = search.toLowerCase();
  return fonts.filter((name) => name.toLowerCase().includes(needle)).slice(0, FONT_LIST_LIMIT);
}
