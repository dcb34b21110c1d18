import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { bootOverlay, startupMetric } from './boot';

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
  };
  const deps = {
    bridge: () => bridge,
    initCrashReporting: vi.fn((tag: string) => events.push(`crash reporting ${tag}`)),
    renderPlaceholder: vi.fn(() => events.push('placeholder')),
    renderApp: vi.fn((settings: Record<string, unknown>) => events.push(`app ${JSON.stringify(settings)}`)),
    performance: clock,
  };
  return { deps, events, metrics, bridge };
}

describe('boot', () => {
  it('sends the start-up trace in order around the placeholder and the App', async () => {
    const { deps, events, metrics } = setup([{ theme: 'light' }]);
    await bootOverlay(deps);
    startupMetric('renderer_application_mounted');
    expect(events).toEqual([
      'crash reporting app',
      'renderer_entry_loaded',
      'placeholder',
      'renderer_shell_rendered',
      'renderer_settings_requested',
      'get_settings',
      'renderer_settings_resolved',
      'app {"theme":"light"}',
      'renderer_application_render_requested',
      'renderer_application_mounted',
    ]);
    for (const metric of metrics) expect(metric.timestampMs).toBeGreaterThanOrEqual(1_000_000);
    expect(metrics[3]).toEqual({ name: 'renderer_settings_resolved', timestampMs: expect.any(Number), requestDurationMs: 0 });
    expect(console.log).toHaveBeenCalledWith('[Morlith]: Main page loading...');
    expect(console.log).toHaveBeenCalledWith('[Morlith]: Main page settings: ', { theme: 'light' });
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
  });
});
