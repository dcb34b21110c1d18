// A stand-in for window.electronAPI: every command member records its calls
// and answers what the test sets (null by default); event members keep their
// handlers so the test can deliver events.
import { vi, type Mock } from 'vitest';

import type { ElectronAPI } from '../../shared/bridge';

const EVENT_MEMBERS = [
  'onNavigateTab',
  'onRefreshSettings',
  'onResetScreen',
  'onToggleToolbar',
  'onToggleWhiteboard',
  'onHideForScreenshot',
  'onShowAfterScreenshot',
  'onUpdateAvailable',
] as const;

const COMMAND_MEMBERS = [
  'invokeHideApp', 'invokeQuitApp', 'invokeOpenSettings', 'invokeGetSettings', 'invokeSetSettings',
  'getSystemLanguage', 'getSystemFonts', 'takeScreenshot', 'reportStartupMetric', 'getConfiguration',
  'closeSettingsWindow', 'setShortcut', 'canRegisterShortcut', 'setLaunchOnLogin', 'resetToOriginals',
  'resetShortcutsTab', 'setShowDrawingBorder', 'setShowWhiteboard', 'setWhiteboardStyle',
  'setWhiteboardBackgroundColor', 'setWhiteboardPatternColor', 'setWhiteboardPatternStyle',
  'setToolbarBackgroundColor', 'setToolbarOrientation', 'setMagneticBorder', 'setTheme', 'setLanguage',
  'getVersion', 'checkForUpdates', 'openExternal', 'getScreenshotFolder', 'setScreenshotFolder',
  'resetCustomColors', 'setAppScale', 'setToolbarItem', 'resetToolbarItems', 'setMaxStrokeWidth',
] as const;

export type CommandMember = (typeof COMMAND_MEMBERS)[number];
type EventMember = (typeof EVENT_MEMBERS)[number];

export interface FakeBridge {
  api: ElectronAPI;
  calls: Record<CommandMember, Mock>;
  /** Sets what a member answers from now on: a value, or a rejection text. */
  answer(member: CommandMember, value: unknown): void;
  reject(member: CommandMember, text: string): void;
  /** The commands sent, in order, as [member, ...arguments]. */
  sent(): unknown[][];
  emit(member: EventMember, payload: unknown): void;
  subscribed(member: EventMember): number;
}

export function installFakeBridge(): FakeBridge {
  const handlers = new Map<EventMember, Set<(payload: unknown) => void>>();
  const log: unknown[][] = [];
  const calls = {} as Record<CommandMember, Mock>;
  const api: Record<string, unknown> = { isMac: false };
  for (const member of COMMAND_MEMBERS) {
    const mock = vi.fn(async (..._args: unknown[]) => null as unknown);
    calls[member] = mock;
    api[member] = (...args: unknown[]) => {
      log.push([member, ...args]);
      return mock(...args);
    };
  }
  for (const member of EVENT_MEMBERS) {
    api[member] = (handler: (payload: unknown) => void) => {
      if (!handlers.has(member)) handlers.set(member, new Set());
      handlers.get(member)!.add(handler);
      return () => handlers.get(member)!.delete(handler);
    };
  }
  window.electronAPI = api as unknown as ElectronAPI;
  return {
    api: api as unknown as ElectronAPI,
    calls,
    answer: (member, value) => calls[member].mockImplementation(async () => value),
    reject: (member, text) =>
      calls[member].mockImplementation(async () => {
        throw text;
      }),
    sent: () => log.map((entry) => [...entry]),
    emit: (member, payload) => {
      for (const handler of handlers.get(member) ?? []) handler(payload);
    },
    subscribed: (member) => handlers.get(member)?.size ?? 0,
  };
}

/** A configuration as get_configuration answers it for a default settings file. */
export function defaultConfiguration(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    app_scale: 100,
    custom_colors: {},
    initial_settings_tab: 'appearance',
    key_binding_clear_desk: 'Control+L',
    key_binding_clear_desk_default: 'Control+L',
    key_binding_open_settings: 'Control+,',
    key_binding_show_hide_app: 'CmdOrCtrl+Shift+D',
    key_binding_show_hide_app_default: 'Control+Shift+D',
    key_binding_show_hide_drawings: 'Control+I',
    key_binding_show_hide_drawings_default: 'Control+I',
    key_binding_show_hide_toolbar: 'Control+B',
    key_binding_show_hide_toolbar_default: 'Control+B',
    key_binding_show_hide_whiteboard: 'Control+K',
    key_binding_show_hide_whiteboard_default: 'Control+K',
    key_binding_toggle_toolbar_orientation: 'Control+Space',
    key_binding_toggle_toolbar_orientation_default: 'Control+Space',
    language: 'auto',
    launch_on_login: false,
    magnetic_border: true,
    max_stroke_width: 72,
    max_stroke_width_default: 72,
    max_stroke_width_max: 200,
    max_stroke_width_min: 72,
    screenshot_folder: '',
    show_drawing_border: true,
    show_whiteboard: false,
    systemLocale: 'en-US',
    theme: 'dark',
    toolbar_background_color: '',
    toolbar_background_color_default: '',
    toolbar_items: {},
    toolbar_orientation: 'horizontal',
    whiteboard_background_color: '#f5faff',
    whiteboard_background_color_default: '#f5faff',
    whiteboard_pattern_color: '#9d9d9d',
    whiteboard_pattern_color_default: '#9d9d9d',
    whiteboard_pattern_style: 'cross',
    whiteboard_pattern_style_default: 'cross',
    whiteboard_style: 'standard',
    whiteboard_style_default: 'standard',
    ...overrides,
  };
}
