import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { bootOverlay, startupMetric, unavailableNotice } from './boot';

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function setup(answers: Array<'fail' | Record<string, unknown>>) {
  const events: string[] = [];
  let refresh: ((payload: unknown) => void) | null = null;
  const metrics: Array<Record<string, unknown>> = [];
  const clock = { timeOrigin: 1_000_000, now: () => Date.now() - start };
  const start = Date.now();
  const bridge = {
    invokeGetSettings: vi.fn(() => {
      const answer = answers.shift();
      events.push('get_settings');
      return answer === 'fail' || answer === undefined ? Promise.reject('get_settings is not available yet') : Promise.resolve(answer);
    }),
    reportStartupMetric: vi.fn((metric: Record<string, unknown>) => {
      metrics.push(metric);
      events.push(String(metric.name));
      return Promise.resolve(undefined);
    }),
    onRefreshSettings: vi.fn((handler: (payload: unknown) => void) => {
      refresh = handler;
      return () => {
        events.push('refresh unsubscribed');
        refresh = null;
      };
    }),
  };
  const deps = {
    bridge: () => bridge,
    initCrashReporting: vi.fn((tag: string) => events.push(`crash reporting ${tag}`)),
    renderPlaceholder: vi.fn(() => events.push('placeholder')),
    renderApp: vi.fn((settings: Record<string, unknown>) => events.push(`app ${JSON.stringify(settings)}`)),
    ignoreInput: vi.fn((ignore: boolean, notice?: string) => {
      events.push(notice === undefined ? `ignore input ${ignore}` : `ignore input ${ignore}: ${notice}`);
      return Promise.resolve();
    }),
    prepareTexts: vi.fn(async (settings: Record<string, unknown>) => void events.push(`texts ${String(settings.language)}`)),
    performance: clock,
  };
  return { deps, events, metrics, bridge, refresh: (payload: unknown) => refresh?.(payload) };
}

describe('boot', () => {
  // The settings are asked for first, so that nothing the page sends or
  // draws at its start goes before the answer; what is shown keeps its order.
  it('asks for the settings first, then sends the start-up trace in order around the placeholder and the App', async () => {
    const { deps, events, metrics } = setup([{ theme: 'light', language: 'fr' }]);
    await bootOverlay(deps);
    startupMetric('renderer_application_mounted');
    expect(events).toEqual([
      'get_settings',
      'crash reporting app',
      'renderer_entry_loaded',
      'placeholder',
      'renderer_shell_rendered',
      'renderer_settings_requested',
      'renderer_settings_resolved',
      'texts fr',
      'app {"theme":"light","language":"fr"}',
      'renderer_application_render_requested',
      'renderer_application_mounted',
    ]);
    for (const metric of metrics) expect(metric.timestampMs).toBeGreaterThanOrEqual(1_000_000);
    expect(metrics[3]).toEqual({ name: 'renderer_settings_resolved', timestampMs: expect.any(Number), requestDurationMs: 0 });
    expect(console.log).toHaveBeenCalledWith('[Morlith]: Main page loading...');
    expect(console.log).toHaveBeenCalledWith('[Morlith]: Main page settings: ', { theme: 'light', language: 'fr' });
    expect(deps.ignoreInput).not.toHaveBeenCalled();
  });

  it('retries after 250 ms and 500 ms and starts about 750 ms in', async () => {
    const { deps, metrics, bridge } = setup(['fail', 'fail', { theme: 'dark' }]);
    const done = bootOverlay(deps);
    await vi.advanceTimersByTimeAsync(249);
    expect(bridge.invokeGetSettings).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(bridge.invokeGetSettings).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(499);
    expect(bridge.invokeGetSettings).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(await done).toBe(true);
    expect(deps.renderApp).toHaveBeenCalledWith({ theme: 'dark' });
    expect(metrics.find((m) => m.name === 'renderer_settings_resolved')?.requestDurationMs).toBe(750);
    expect(console.error).toHaveBeenCalledWith('[Morlith]: get_settings failed (attempt 1):', 'get_settings is not available yet');
    expect(console.error).toHaveBeenCalledWith('[Morlith]: get_settings failed (attempt 2):', 'get_settings is not available yet');
  });

  it('gives up after the third failure and leaves the placeholder', async () => {
    const { deps, bridge } = setup(['fail', 'fail', 'fail']);
    const done = bootOverlay(deps);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(await done).toBe(false);
    expect(bridge.invokeGetSettings).toHaveBeenCalledTimes(3);
    expect(deps.renderApp).not.toHaveBeenCalled();
    expect(deps.renderPlaceholder).toHaveBeenCalledTimes(1);
    expect(console.error).toHaveBeenCalledWith('[Morlith]: get_settings failed (attempt 3):', 'get_settings is not available yet');
    expect(console.error).toHaveBeenLastCalledWith('[Morlith]: Settings unavailable; toolbar will not render:', 'get_settings is not available yet');
    // The window shows nothing, so it lets the desktop have every click and key.
    expect(deps.ignoreInput).toHaveBeenCalledTimes(1);
    expect(deps.ignoreInput).toHaveBeenCalledWith(true, unavailableNotice('get_settings is not available yet'));
  });

  it('says what failed and that the tray reset is the way out', () => {
    expect(unavailableNotice('settings.json is not valid UTF-8')).toBe(
      'Settings could not be loaded (settings.json is not valid UTF-8): the overlay shows nothing and lets every click ' +
        'and key through. "Reset to Original" in the tray menu starts it again with the default settings.',
    );
  });

  // The tray's reset writes the defaults and sends them to the overlay.
  it.each([
    ['the settings load again', { theme: 'light', systemLocale: 'de_DE' }, 'app {"theme":"light","systemLocale":"de_DE"}'],
    ['they still cannot be loaded', 'fail', 'app {"theme":"dark","show_tool_bar":true}'],
  ] as const)('after the tray reset starts the App and takes input again when %s', async (_, again, app) => {
    const { deps, events, refresh } = setup(['fail', 'fail', 'fail', again]);
    const done = bootOverlay(deps);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(await done).toBe(false);
    events.length = 0;
    refresh(null);
    refresh({ theme: 'dark', show_tool_bar: true });
    refresh({ theme: 'light' });
    await vi.advanceTimersByTimeAsync(0);
    expect(events.filter((e) => !e.startsWith('texts'))).toEqual(['refresh unsubscribed', 'get_settings', app, 'ignore input false']);
    expect(deps.renderApp).toHaveBeenCalledTimes(1);
  });
});
