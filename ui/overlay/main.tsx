import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import '../assets/overlay.css';
import { initCrashReporting } from '../shared/bridge';
import { App } from './App';
import { bootOverlay } from './app/boot';
import { pageBridge } from './app/commands';

const container = document.getElementById('root');
const root = container ? createRoot(container) : null;

void bootOverlay({
  bridge: pageBridge,
  initCrashReporting,
  // Drawn at once, so the metric after it tells when the page first showed.
  renderPlaceholder: () => flushSync(() => root?.render(<div className="overlay-placeholder" />)),
  renderApp: (settings) => root?.render(<App {...settings} />),
});
