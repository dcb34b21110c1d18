// The start of the overlay page: crash reporting, the start-up trace, an
// invisible placeholder, the settings with three attempts, then the App.
// Without settings the placeholder stays and the window lets every click and
// key through to the desktop beneath, until the tray's reset sends the
// defaults.
import { holdEarlyKeys, takeEarlyKeys } from '../keyboard/earlyKeys';
import type { ElectronAPI } from '../../shared/bridge';
import type { SettingsPayload } from './settingsState';

export const SETTINGS_RETRY_WAITS_MS = [250, 500] as const;

export interface BootDeps {
  bridge: () => Pick<ElectronAPI, 'invokeGetSettings' | 'reportStartupMetric' | 'onRefreshSettings'> | undefined;
  initCrashReporting(tag: string): void;
  renderPlaceholder(): void;
  renderApp(settings: SettingsPayload): void;
  /** Whether the page's window lets input through; the notice says why, once. */
  ignoreInput?(ignore: boolean, notice?: string): Promise<unknown>;
  /** Makes the texts of the settings' language ready for the App's first frame. */
  prepareTexts?(settings: SettingsPayload): Promise<void>;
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

type Answer = { ok: true; settings: SettingsPayload } | { ok: false; error: unknown };

function askForSettings(deps: BootDeps): Promise<Answer> {
  try {
    const bridge = deps.bridge();
    if (!bridge) return Promise.resolve({ ok: false, error: 'the bridge is not available' });
    return bridge.invokeGetSettings().then(
      (settings) => ({ ok: true, settings: settings && typeof settings === 'object' ? (settings as SettingsPayload) : {} }),
      (error: unknown) => ({ ok: false, error }),
    );
  } catch (error) {
    return Promise.resolve({ ok: false, error });
  }
}

function failureText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : JSON.stringify(error) ?? String(error);
}

export function unavailableNotice(error: unknown): string {
  return (
    `Settings could not be loaded (${failureText(error)}): the overlay shows nothing and lets every click and key ` +
    'through. "Reset to Original" in the tray menu starts it again with the default settings.'
  );
}

export async function bootOverlay(deps: BootDeps): Promise<boolean> {
  const perf = deps.performance ?? performance;
  const wait = deps.wait ?? defaultWait;
  sendMetric = (name, extra = {}) => {
    void deps.bridge()?.reportStartupMetric({ name, timestampMs: perf.timeOrigin + perf.now(), ...extra });
  };

  // The window may have the keyboard already; the App takes these keys.
  holdEarlyKeys();
  // Asked before the page does anything else: what the page asks of the
  // native side afterwards (its metrics, its fonts) and its first frame
  // would otherwise come before the answer. What is shown keeps its order.
  const t0 = perf.now();
  let pending = askForSettings(deps);
  deps.initCrashReporting('app');
  console.log('[Morlith]: Main page loading...');
  startupMetric('renderer_entry_loaded');
  deps.renderPlaceholder();
  startupMetric('renderer_shell_rendered');
  startupMetric('renderer_settings_requested');

  let lastError: unknown;
  for (let attempt = 1; attempt <= SETTINGS_RETRY_WAITS_MS.length + 1; attempt++) {
    const answer = await pending;
    if (answer.ok) {
      console.log('[Morlith]: Main page settings: ', answer.settings);
      startupMetric('renderer_settings_resolved', { requestDurationMs: Math.round((perf.now() - t0) * 10) / 10 });
      await prepare(deps, answer.settings);
      deps.renderApp(answer.settings);
      startupMetric('renderer_application_render_requested');
      return true;
    }
    lastError = answer.error;
    console.error(`[Morlith]: get_settings failed (attempt ${attempt}):`, answer.error);
    const pause = SETTINGS_RETRY_WAITS_MS[attempt - 1];
    if (pause === undefined) break;
    await wait(pause);
    pending = askForSettings(deps);
  }
  console.error('[Morlith]: Settings unavailable; toolbar will not render:', lastError);
  takeEarlyKeys();
  // A full-screen window kept above everything must not take the desktop's
  // clicks while it shows nothing.
  deps.ignoreInput?.(true, unavailableNotice(lastError)).catch((error: unknown) =>
    console.error('[Orvanta] the overlay could not let input through:', error),
  );
  awaitReset(deps);
  return false;
}

async function prepare(deps: BootDeps, settings: SettingsPayload): Promise<void> {
  try {
    await deps.prepareTexts?.(settings);
  } catch (error) {
    // English texts are always there; a missing table must not stop the page.
    console.error('[Orvanta] texts of the chosen language are not available:', error);
  }
}

// The tray's reset writes the defaults and sends them: the settings are
// asked for again (they carry what the defaults lack, such as the system's
// locale), and when they still cannot be loaded the App starts with the
// defaults it was sent, as the tray's reset promises.
function awaitReset(deps: BootDeps): void {
  const bridge = deps.bridge();
  if (!bridge) return;
  let started = false;
  const stop = bridge.onRefreshSettings((payload) => {
    if (started || !payload || typeof payload !== 'object') return;
    started = true;
    stop();
    void (async () => {
      const answer = await askForSettings(deps);
      if (!answer.ok) console.error('[Morlith]: get_settings failed after the reset:', answer.error);
      const settings = answer.ok ? answer.settings : (payload as SettingsPayload);
      console.log('[Morlith]: Main page settings: ', settings);
      await prepare(deps, settings);
      deps.renderApp(settings);
      deps.ignoreInput?.(false).catch((error: unknown) =>
        console.error('[Orvanta] the overlay could not take input again:', error),
      );
    })();
  });
}
