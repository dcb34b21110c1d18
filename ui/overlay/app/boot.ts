// The start of the overlay page: crash reporting, the start-up trace, an
// invisible placeholder, the settings with three attempts, then the App.
// Without settings the placeholder stays: an overlay that cannot know its
// state shows nothing and lets every click through.
import { holdEarlyKeys, takeEarlyKeys } from '../keyboard/earlyKeys';
import type { OverlayBridge } from './commands';
import type { SettingsPayload } from './settingsState';

export const SETTINGS_RETRY_WAITS_MS = [250, 500] as const;

export interface BootDeps {
  bridge: () => Pick<OverlayBridge, 'invokeGetSettings' | 'reportStartupMetric'> | undefined;
  initCrashReporting(tag: string): void;
  renderPlaceholder(): void;
  renderApp(settings: SettingsPayload): void;
  performance?: Pick<Performance, 'now' | 'timeOrigin'>;
  wait?: (ms: number) => Promise<void>;
}

type MetricSender = (name: string, extra?: Record<string, unknown>) => void;

let sendMetric: MetricSender = () => undefined;

/** Sends one start-up metric; failures are dropped by the bridge. */
export function startupMetric(name: string, extra: Record<string, unknown> = {}): void {
  sendMetric(name, extra);
}

const defaultWait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export async function bootOverlay(deps: BootDeps): Promise<boolean> {
  const perf = deps.performance ?? performance;
  const wait = deps.wait ?? defaultWait;
  sendMetric = (name, extra = {}) => {
    void deps.bridge()?.reportStartupMetric({ name, timestampMs: perf.timeOrigin + perf.now(), ...extra });
  };

  // The window may have the keyboard already; the App takes these keys.
  holdEarlyKeys();
  deps.initCrashReporting('app');
  console.log('[Morlith]: Main page loading...');
  startupMetric('renderer_entry_loaded');
  deps.renderPlaceholder();
  startupMetric('renderer_shell_rendered');

  const t0 = perf.now();
  startupMetric('renderer_settings_requested');
  let lastError: unknown;
  for (let attempt = 1; attempt <= SETTINGS_RETRY_WAITS_MS.length + 1; attempt++) {
    let settings: SettingsPayload;
    try {
      const bridge = deps.bridge();
      if (!bridge) throw 'the bridge is not available';
      settings = (await bridge.invokeGetSettings()) as SettingsPayload;
    } catch (error) {
      lastError = error;
      console.error(`[Morlith]: get_settings failed (attempt ${attempt}):`, error);
      const pause = SETTINGS_RETRY_WAITS_MS[attempt - 1];
      if (pause !== undefined) await wait(pause);
      continue;
    }
    console.log('[Morlith]: Main page settings: ', settings);
    startupMetric('renderer_settings_resolved', { requestDurationMs: Math.round((perf.now() - t0) * 10) / 10 });
    deps.renderApp(settings && typeof settings === 'object' ? settings : {});
    startupMetric('renderer_application_render_requested');
    return true;
  }
  console.error('[Morlith]: Settings unavailable; toolbar will not render:', lastError);
  takeEarlyKeys();
  return false;
}
