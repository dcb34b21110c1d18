import { createRoot } from 'react-dom/client';
import '../assets/overlay.css';
import { loadLanguage, resolveUiLanguage } from '../i18n';
import { initCrashReporting } from '../shared/bridge';
import { ignoreInput } from '../shared/shell';
import { App } from './App';
import { bootOverlay } from './app/boot';
import { languageOf } from './app/settingsState';

const container = document.getElementById('root');
const root = container ? createRoot(container) : null;

void bootOverlay({
  bridge: () => window.electronAPI,
  initCrashReporting,
  // Plain markup rather than a first render of React, whose start would
  // come before the settings' answer is taken; the App's render replaces it.
  renderPlaceholder: () => {
    const placeholder = document.createElement('div');
    placeholder.className = 'overlay-placeholder';
    container?.replaceChildren(placeholder);
  },
  renderApp: (settings) => root?.render(<App {...settings} />),
  ignoreInput,
  prepareTexts: (settings) =>
    loadLanguage(
      resolveUiLanguage(
        languageOf(settings.language),
        typeof settings.systemLocale === 'string' && settings.systemLocale !== '' ? settings.systemLocale : 'en',
      ),
    ),
});
