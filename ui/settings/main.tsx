import '../assets/settings.css';
import { initCrashReporting } from '../shared/bridge';
import { startSettingsPage } from './boot';

initCrashReporting('settings');
// The faces of the first picture load beside the configuration request, so
// the page is painted once, in Inter, and not again when they arrive; the
// last is the Cyrillic subset that the language list needs.
const faces = Promise.all(
  ([['400'], ['500'], ['600'], ['400', 'Ж']] as const).map(([weight, text]) =>
    document.fonts?.load(`${weight} 1em Inter`, text).catch(() => undefined),
  ),
);
console.log('[Morlith]: Settings page loading...');

const container = document.getElementById('root');
if (container) void startSettingsPage(container, faces);
