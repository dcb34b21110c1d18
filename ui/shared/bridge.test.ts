// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const sentry = vi.hoisted(() => {
  // The bridge installs itself on window when it is evaluated.
  (globalThis as { window?: unknown }).window = globalThis;
  return { init: vi.fn(), setTag: vi.fn() };
});
vi.mock('@sentry/browser', () => sentry);

const shellControl = vi.hoisted(() => ({ listen: null as null | ((...args: unknown[]) => unknown) }));
vi.mock('./shell', async (importOriginal) => {
  const real = await importOriginal<typeof import('./shell')>();
  return {
    ...real,
    listen: (...args: Parameters<typeof real.listen>) =>
      shellControl.listen ? shellControl.listen(...args) : real.listen(...args),
  };
});

import { COMMANDS, EVENTS, SUBSCRIPTION_MEMBERS, detectMac, initCrashReporting, subscribeEvent } from './bridge';
import names from './names.json';

type Host = typeof globalThis & {
  webkit?: unknown;
  __orvantaShell?: { deliver(event: string, payloadText: string): void };
};
const host = globalThis as Host;
const api = () => window.electronAPI as unknown as Record<string, (...args: unknown[]) => Promise<unknown>>;

let postMessage: ReturnType<typeof vi.fn>;
beforeEach(() => {
  postMessage = vi.fn(async () => '"reply"');
  host.webkit = { messageHandlers: { orvanta: { postMessage } } };
});
afterEach(() => {
  delete host.webkit;
  shellControl.listen = null;
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('name tables', () => {
  it('hold the shared names under their constants, frozen', () => {
    expect(Object.keys(COMMANDS)).toHaveLength(37);
    expect(Object.keys(EVENTS)).toHaveLength(8);
    expect(Object.values(COMMANDS)).toEqual(names.commands);
    expect(Object.values(EVENTS)).toEqual(names.events);
    expect(COMMANDS.SET_TOOLBAR_BACKGROUND_COLOR).toBe('set_toolbar_background_color');
    expect(EVENTS.SETTINGS_NAVIGATE_TAB).toBe('settings_navigate_tab');
    expect(Object.isFrozen(COMMANDS) && Object.isFrozen(EVENTS)).toBe(true);
  });
});

// member, its arguments, the command sent, the argument object sent
const MEMBERS: Array<[string, unknown[], string, Record<string, unknown>]> = [
  ['invokeHideApp', [], 'hide_app', {}],
  ['invokeQuitApp', [], 'quit_app', {}],
  ['invokeOpenSettings', [], 'open_settings', {}],
  ['invokeGetSettings', [], 'get_settings', {}],
  ['invokeSetSettings', [{ tool_bar_x: 10 }], 'set_settings', { newSettings: { tool_bar_x: 10 } }],
  ['getSystemLanguage', [], 'get_system_language', {}],
  ['getSystemFonts', [], 'get_system_fonts', {}],
  ['takeScreenshot', [], 'take_screenshot', {}],
  ['reportStartupMetric', [{ name: 'boot' }], 'startup_metric', { metric: { name: 'boot' } }],
  ['getConfiguration', [], 'get_configuration', {}],
  ['closeSettingsWindow', [], 'settings_close_window', {}],
  ['setShortcut', ['key_binding_clear_desk', null], 'set_shortcut', { key: 'key_binding_clear_desk', value: null }],
  ['canRegisterShortcut', ['Control+B'], 'can_register_shortcut', { value: 'Control+B' }],
  ['setLaunchOnLogin', [true], 'set_launch_on_login', { value: true }],
  ['resetToOriginals', [], 'reset_to_originals', {}],
  ['resetShortcutsTab', [], 'reset_shortcuts_tab', {}],
  ['setShowDrawingBorder', [false], 'set_show_drawing_border', { value: false }],
  ['setShowWhiteboard', [true], 'set_show_whiteboard', { value: true }],
  ['setWhiteboardStyle', ['chalkboard'], 'set_whiteboard_style', { value: 'chalkboard' }],
  ['setWhiteboardBackgroundColor', ['#f5faff'], 'set_whiteboard_background_color', { value: '#f5faff' }],
  ['setWhiteboardPatternColor', ['#9d9d9d'], 'set_whiteboard_pattern_color', { value: '#9d9d9d' }],
  ['setWhiteboardPatternStyle', ['cross'], 'set_whiteboard_pattern_style', { value: 'cross' }],
  ['setToolbarBackgroundColor', [null], 'set_toolbar_background_color', { value: null }],
  ['setToolbarOrientation', ['wheel'], 'set_toolbar_orientation', { value: 'wheel' }],
  ['setMagneticBorder', [true], 'set_magnetic_border', { value: true }],
  ['setTheme', ['fluent-dark'], 'set_theme', { value: 'fluent-dark' }],
  ['setLanguage', ['auto'], 'set_language', { value: 'auto' }],
  ['getVersion', [], 'get_app_version', {}],
  ['checkForUpdates', [], 'check_for_updates', {}],
  ['openExternal', ['mailto:a@b.c'], 'open_external_url', { url: 'mailto:a@b.c' }],
  ['getScreenshotFolder', [], 'get_screenshot_folder', {}],
  ['setScreenshotFolder', [], 'set_screenshot_folder', {}],
  ['resetCustomColors', [], 'reset_custom_colors', {}],
  ['setAppScale', [125], 'set_app_scale', { value: 125 }],
  ['setToolbarItem', ['tool_pen', { enabled: false }], 'set_toolbar_item', { itemKey: 'tool_pen', itemConfig: { enabled: false } }],
  ['resetToolbarItems', [], 'reset_toolbar_items', {}],
  ['setMaxStrokeWidth', [120], 'set_max_stroke_width', { value: 120 }],
];

describe('window.electronAPI', () => {
  it('has the platform flag, then every command member, then every event member, in order', () => {
    expect(Object.keys(window.electronAPI!)).toEqual(['isMac', ...MEMBERS.map(([m]) => m), ...SUBSCRIPTION_MEMBERS]);
    expect(window.electronAPI!.isMac).toBe(false);
    expect(new Set(MEMBERS.map(([, , command]) => command))).toEqual(new Set(names.commands));
  });

  it.each(MEMBERS)('%s sends its command with its argument object and resolves with the reply', async (member, args, command, sent) => {
    postMessage.mockResolvedValueOnce('{"success":true}');
    await expect(api()[member](...args)).resolves.toEqual({ success: true });
    expect(postMessage).toHaveBeenCalledTimes(1);
    expect(JSON.parse(postMessage.mock.calls[0][0])).toEqual({ cmd: command, args: sent });
  });

  it.each(MEMBERS.filter(([m]) => m !== 'reportStartupMetric'))('%s rejects with the failure text', async (member, args) => {
    postMessage.mockRejectedValueOnce(new Error('settings cannot be read'));
    await expect(api()[member](...args)).rejects.toBe('settings cannot be read');
  });

  it('reportStartupMetric swallows a rejection', async () => {
    postMessage.mockRejectedValueOnce(new Error('no state'));
    await expect(api().reportStartupMetric({ name: 'boot' })).resolves.toBeUndefined();
  });

  it('delivers each event to its member with the payload alone', async () => {
    const EVENT_OF: Record<string, string> = {
      onNavigateTab: 'settings_navigate_tab',
      onRefreshSettings: 'refresh_settings',
      onResetScreen: 'reset_screen',
      onToggleToolbar: 'toggle_toolbar',
      onToggleWhiteboard: 'toggle_whiteboard',
      onHideForScreenshot: 'hide_for_screenshot',
      onShowAfterScreenshot: 'show_after_screenshot',
      onUpdateAvailable: 'update_available',
    };
    for (const member of SUBSCRIPTION_MEMBERS) {
      const handler = vi.fn();
      const unsubscribe = (window.electronAPI![member] as (h: (p: unknown) => void) => () => void)(handler);
      await flush();
      host.__orvantaShell!.deliver(EVENT_OF[member], '{"tab":"about"}');
      unsubscribe();
      await flush();
      host.__orvantaShell!.deliver(EVENT_OF[member], '2');
      expect(handler.mock.calls, member).toEqual([[{ tab: 'about' }]]);
    }
  });
});

describe('subscribeEvent', () => {
  function controlledListen() {
    const control = {
      callback: null as null | ((event: { event: string; payload: unknown }) => void),
      resolve: null as null | ((unlisten: () => void) => void),
      reject: null as null | ((reason: unknown) => void),
    };
    shellControl.listen = (_name, callback) => {
      control.callback = callback as typeof control.callback;
      return new Promise((resolve, reject) => {
        control.resolve = resolve;
        control.reject = reject;
      });
    };
    return control;
  }

  it('unsubscribing before the listen completes drops events in between and unlistens once it completes', async () => {
    const listenCall = controlledListen();
    const handler = vi.fn();
    const unsubscribe = subscribeEvent('reset_screen', handler);
    listenCall.callback!({ event: 'reset_screen', payload: 1 });
    unsubscribe();
    listenCall.callback!({ event: 'reset_screen', payload: 2 });
    const unlisten = vi.fn();
    listenCall.resolve!(unlisten);
    await flush();
    expect(handler.mock.calls).toEqual([[1]]);
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it('a second unsubscribe does nothing', async () => {
    const listenCall = controlledListen();
    const unlisten = vi.fn();
    const unsubscribe = subscribeEvent('toggle_toolbar', vi.fn());
    listenCall.resolve!(unlisten);
    await flush();
    unsubscribe();
    unsubscribe();
    await flush();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it('swallows a failed listen and a failing unlisten', async () => {
    const escaped: unknown[] = [];
    const record = (reason: unknown) => escaped.push(reason);
    process.on('unhandledRejection', record);
    try {
      const failedListen = controlledListen();
      const handler = vi.fn();
      const first = subscribeEvent('toggle_toolbar', handler);
      failedListen.reject!('refused');
      await flush();
      expect(() => first()).not.toThrow();

      const throwingUnlisten = controlledListen();
      const unlisten = vi.fn(() => {
        throw new Error('gone');
      });
      const second = subscribeEvent('toggle_toolbar', handler);
      throwingUnlisten.resolve!(unlisten);
      expect(() => second()).not.toThrow();
      await flush();
      expect(unlisten).toHaveBeenCalledTimes(1);
      expect(handler).not.toHaveBeenCalled();
      expect(escaped).toEqual([]);
    } finally {
      process.off('unhandledRejection', record);
    }
  });

  it('with the real shell, no listener is left behind', async () => {
    const handler = vi.fn();
    const unsubscribe = subscribeEvent('show_after_screenshot', handler);
    unsubscribe();
    await flush();
    host.__orvantaShell!.deliver('show_after_screenshot', 'null');
    expect(handler).not.toHaveBeenCalled();
  });
});

describe('isMac', () => {
  it.each([
    [undefined, false],
    [{}, false],
    [{ platform: '' }, false],
    [{ platform: 'Linux x86_64' }, false],
    [{ platform: 'MacIntel' }, true],
    [{ platform: 'MACOS' }, true],
    [{ userAgentData: { platform: 'macOS' }, platform: 'Linux x86_64' }, true],
    [{ userAgentData: { platform: 'Linux' }, platform: 'MacIntel' }, false],
    [{ userAgentData: {}, platform: 'MacIntel' }, true],
  ])('%j gives %s', (nav, expected) => {
    expect(detectMac(nav)).toBe(expected);
  });
});

describe('initCrashReporting', () => {
  afterEach(() => {
    vi.unstubAllEnvs();
    sentry.init.mockClear();
    sentry.setTag.mockClear();
  });

  it('starts the client once with the build address and keeps the first tag', async () => {
    vi.stubEnv('VITE_ORVANTA_CRASH_DSN', 'https://key@ingest.example.invalid/42');
    vi.resetModules();
    const fresh = await import('./bridge');
    fresh.initCrashReporting('app');
    fresh.initCrashReporting('settings');
    expect(sentry.init.mock.calls).toEqual([
      [
        {
          dsn: 'https://key@ingest.example.invalid/42',
          environment: 'production',
          release: 'orvanta@1.1.101',
          dataCollection: expect.any(Object),
        },
      ],
    ]);
    expect(sentry.setTag.mock.calls).toEqual([['window', 'app']]);
  });

  it('collects no personal data of any category the client knows', async () => {
    vi.stubEnv('VITE_ORVANTA_CRASH_DSN', 'https://key@ingest.example.invalid/42');
    vi.resetModules();
    (await import('./bridge')).initCrashReporting('app');
    const real = await vi.importActual<typeof import('@sentry/browser')>('@sentry/browser');
    // The real client resolves what was asked for against its own defaults,
    // so a category left unnamed shows up here as collecting.
    const client = new real.BrowserClient({
      ...sentry.init.mock.calls[0][0],
      integrations: [],
      transport: real.makeFetchTransport,
      stackParser: real.defaultStackParser,
    });
    const { frameContextLines, ...collected } = client.getDataCollectionOptions();
    expect(frameContextLines).toBe(5);
    const collecting = Object.entries(collected).flatMap(([category, value]) =>
      value !== null && typeof value === 'object' && !Array.isArray(value)
        ? Object.entries(value).map(([part, inner]) => [`${category}.${part}`, inner] as const)
        : [[category, value] as const],
    ).filter(([, value]) => value !== false && !(Array.isArray(value) && value.length === 0));
    expect(collecting).toEqual([]);
  });

  it('stays off without an address', () => {
    initCrashReporting('app');
    expect(sentry.init).not.toHaveBeenCalled();
  });
});
