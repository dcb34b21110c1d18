// The page's start: the settings, or a failure screen, are rendered before
// the window is shown, so the window never appears empty; it is shown also
// when the settings could not be read, or it would stay hidden for good.
import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { createRoot, type Root } from 'react-dom/client';

import { loadLanguage, resolveUiLanguage } from '../i18n';
import { focusWindow, showWindow } from '../shared/shell';
import { LoadFailure, SettingsErrorBoundary, loadFailureDetail } from './LoadFailure';
import { languageChoice, type Configuration } from './model';
import { SettingsPage } from './SettingsPage';

export function showOwnWindow(): void {
  showWindow().catch((error: unknown) => console.log('[Morlith]: Failed to show window:', error));
  // Asked for at once: the window may already be shown by the native side.
  focusWindow().catch(() => undefined);
}

// The root only schedules its render; the window is shown from the first
// layout effect, once the page's content is in the document.
function ShownOnceCommitted({ children }: { children: ReactNode }) {
  const shown = useRef(false);
  useLayoutEffect(() => {
    if (shown.current) return;
    shown.current = true;
    showOwnWindow();
  }, []);
  return <>{children}</>;
}

function renderThenShow(root: Root, page: ReactNode): void {
  root.render(<ShownOnceCommitted>{page}</ShownOnceCommitted>);
}

/**
 * How long the first render waits for the page's faces. They are usually
 * there before the configuration; rendered before them, the first picture
 * is laid out in a fallback face (each looked up in the system's fonts) and
 * laid out and painted again when they arrive.
 */
export const FACES_WAIT_MS = 150;

function settledOrAfter(promise: Promise<unknown>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    promise.then(done, done);
  });
}

export async function startSettingsPage(container: Element, faces: Promise<unknown> = Promise.resolve()): Promise<void> {
  const root = createRoot(container);
  const api = window.electronAPI;
  if (!api || typeof api.getConfiguration !== 'function') {
    console.error('[Morlith]: electronAPI is not available. Rendering fallback UI.');
    renderThenShow(root, <LoadFailure detail="electronAPI is not available." showClose={false} />);
    return;
  }
  try {
    const answer = await api.getConfiguration();
    console.log('[Morlith]: Settings page config: ', answer);
    const config: Configuration = typeof answer === 'object' && answer !== null ? (answer as Configuration) : {};
    // The first picture is in the page's language: its texts come beside the faces.
    const systemLocale = typeof config.systemLocale === 'string' && config.systemLocale !== '' ? config.systemLocale : 'en';
    const texts = loadLanguage(resolveUiLanguage(languageChoice(config.language), systemLocale)).catch((error: unknown) =>
      console.error('[Orvanta] texts of the chosen language are not available:', error),
    );
    await Promise.all([settledOrAfter(faces, FACES_WAIT_MS), texts]);
    // The page asks for the version and the folder once it is shown: an
    // answer that never comes must not keep the window hidden.
    renderThenShow(
      root,
      <SettingsErrorBoundary>
        <SettingsPage {...config} />
      </SettingsErrorBoundary>,
    );
  } catch (error) {
    console.log('[Morlith]: Failed to load configuration:', error);
    renderThenShow(root, <LoadFailure detail={loadFailureDetail(error)} showClose />);
  }
}
