// The one place where the pages meet the native side: the tables of command
// and event names, window.electronAPI with one member per command and per
// event, the subscription helper behind the event members, and the pages'
// crash reporting. The names come from names.json, which the native build
// reads too.
/// <reference types="vite/client" />
import * as Sentry from '@sentry/browser';

import names from './names.json';
import { invoke, listen, type UnlistenFn } from './shell';

function nameTable(list: readonly string[]): Readonly<Record<string, string>> {
  return Object.freeze(Object.fromEntries(list.map((name) => [name.toUpperCase(), name])));
}

// Constant name (the command in capitals) -> command name.
export const COMMANDS = nameTable(names.commands);
// Constant name -> event name.
export const EVENTS = nameTable(names.events);

// Looked up once at evaluation, so a name missing from the list fails the
// page's start instead of a later call.
function pick(table: Readonly<Record<string, string>>, constant: string): string {
  const name = table[constant];
  if (name === undefined) throw new Error(`[Orvanta] no name for ${constant}`);
  return name;
}

interface PlatformNavigator {
  userAgentData?: { platform?: string };
  platform?: string;
}

export function detectMac(nav: PlatformNavigator | undefined): boolean {
  const platform = nav?.userAgentData?.platform ?? nav?.platform ?? '';
  return /mac/i.test(platform);
}

export const isMac = detectMac(typeof navigator === 'undefined' ? undefined : (navigator as PlatformNavigator));

// Calls `handler` with each payload of `eventName` until the returned function
// is called. That function may come before the listen has completed: the
// listener is then removed as soon as it exists, and nothing reaches the
// handler in between.
export function subscribeEvent<T = unknown>(eventName: string, handler: (payload: T) => void): () => void {
  let active = true;
  // The handler's answer goes back to the shell, which may wait for it.
  const pending: Promise<UnlistenFn> = listen<T>(eventName, (event) => (active ? handler(event.payload) : undefined));
  pending.catch(() => undefined);
  return () => {
    if (!active) return;
    active = false;
    pending.then((unlistenFn) => unlistenFn()).catch(() => undefined);
  };
}

type Handler<T> = (payload: T) => void;
type Unsubscribe = () => void;

export interface ElectronAPI {
  isMac: boolean;
  invokeHideApp(): Promise<unknown>;
  invokeQuitApp(): Promise<unknown>;
  invokeOpenSettings(): Promise<unknown>;
  invokeGetSettings(): Promise<unknown>;
  invokeSetSettings(newSettings: unknown): Promise<unknown>;
  getSystemLanguage(): Promise<unknown>;
  getSystemFonts(): Promise<unknown>;
  takeScreenshot(): Promise<unknown>;
  reportStartupMetric(metric: unknown): Promise<unknown>;
  getConfiguration(): Promise<unknown>;
  closeSettingsWindow(): Promise<unknown>;
  setShortcut(key: unknown, value: unknown): Promise<unknown>;
  canRegisterShortcut(value: unknown): Promise<unknown>;
  setLaunchOnLogin(value: unknown): Promise<unknown>;
  resetToOriginals(): Promise<unknown>;
  resetShortcutsTab(): Promise<unknown>;
  setShowDrawingBorder(value: unknown): Promise<unknown>;
  setShowWhiteboard(value: unknown): Promise<unknown>;
  setWhiteboardStyle(value: unknown): Promise<unknown>;
  setWhiteboardBackgroundColor(value: unknown): Promise<unknown>;
  setWhiteboardPatternColor(value: unknown): Promise<unknown>;
  setWhiteboardPatternStyle(value: unknown): Promise<unknown>;
  setToolbarBackgroundColor(value: unknown): Promise<unknown>;
  setToolbarOrientation(value: unknown): Promise<unknown>;
  setMagneticBorder(value: unknown): Promise<unknown>;
  setTheme(value: unknown): Promise<unknown>;
  setLanguage(value: unknown): Promise<unknown>;
  getVersion(): Promise<unknown>;
  checkForUpdates(): Promise<unknown>;
  openExternal(url: unknown): Promise<unknown>;
  getScreenshotFolder(): Promise<unknown>;
  setScreenshotFolder(): Promise<unknown>;
  resetCustomColors(): Promise<unknown>;
  setAppScale(value: unknown): Promise<unknown>;
  setToolbarItem(itemKey: unknown, itemConfig: unknown): Promise<unknown>;
  resetToolbarItems(): Promise<unknown>;
  setMaxStrokeWidth(value: unknown): Promise<unknown>;
  onNavigateTab(handler: Handler<unknown>): Unsubscribe;
  onRefreshSettings(handler: Handler<unknown>): Unsubscribe;
  onResetScreen(handler: Handler<unknown>): Unsubscribe;
  onToggleToolbar(handler: Handler<unknown>): Unsubscribe;
  onToggleWhiteboard(handler: Handler<unknown>): Unsubscribe;
  onHideForScreenshot(handler: Handler<unknown>): Unsubscribe;
  onShowAfterScreenshot(handler: Handler<unknown>): Unsubscribe;
  onUpdateAvailable(handler: Handler<unknown>): Unsubscribe;
}

declare global {
  interface Window {
    electronAPI?: ElectronAPI;
  }
}

// The members for events, the only names useElectronEvents subscribes.
export const SUBSCRIPTION_MEMBERS = Object.freeze([
  'onNavigateTab',
  'onRefreshSettings',
  'onResetScreen',
  'onToggleToolbar',
  'onToggleWhiteboard',
  'onHideForScreenshot',
  'onShowAfterScreenshot',
  'onUpdateAvailable',
] as const);

export type SubscriptionMember = (typeof SUBSCRIPTION_MEMBERS)[number];

function buildElectronAPI(): ElectronAPI {
  const c = (constant: string) => pick(COMMANDS, constant);
  const e = (constant: string) => pick(EVENTS, constant);
  const send = (constant: string) => {
    const command = c(constant);
    return () => invoke(command, {});
  };
  const withValue = (constant: string) => {
    const command = c(constant);
    return (value: unknown) => invoke(command, { value });
  };
  const on = (constant: string) => {
    const event = e(constant);
    return (handler: Handler<unknown>) => subscribeEvent(event, handler);
  };
  const setSettings = c('SET_SETTINGS');
  const startupMetric = c('STARTUP_METRIC');
  const setShortcut = c('SET_SHORTCUT');
  const openExternalUrl = c('OPEN_EXTERNAL_URL');
  const setToolbarItem = c('SET_TOOLBAR_ITEM');

  // Members in a fixed order: the platform flag, the commands, the events.
  return {
    isMac,
    invokeHideApp: send('HIDE_APP'),
    invokeQuitApp: send('QUIT_APP'),
    invokeOpenSettings: send('OPEN_SETTINGS'),
    invokeGetSettings: send('GET_SETTINGS'),
    invokeSetSettings: (newSettings) => invoke(setSettings, { newSettings }),
    getSystemLanguage: send('GET_SYSTEM_LANGUAGE'),
    getSystemFonts: send('GET_SYSTEM_FONTS'),
    takeScreenshot: send('TAKE_SCREENSHOT'),
    // A lost metric must never disturb the overlay's start.
    reportStartupMetric: (metric) => invoke(startupMetric, { metric }).catch(() => undefined),
    getConfiguration: send('GET_CONFIGURATION'),
    closeSettingsWindow: send('SETTINGS_CLOSE_WINDOW'),
    setShortcut: (key, value) => invoke(setShortcut, { key, value }),
    canRegisterShortcut: withValue('CAN_REGISTER_SHORTCUT'),
    setLaunchOnLogin: withValue('SET_LAUNCH_ON_LOGIN'),
    resetToOriginals: send('RESET_TO_ORIGINALS'),
    resetShortcutsTab: send('RESET_SHORTCUTS_TAB'),
    setShowDrawingBorder: withValue('SET_SHOW_DRAWING_BORDER'),
    setShowWhiteboard: withValue('SET_SHOW_WHITEBOARD'),
    setWhiteboardStyle: withValue('SET_WHITEBOARD_STYLE'),
    setWhiteboardBackgroundColor: withValue('SET_WHITEBOARD_BACKGROUND_COLOR'),
    setWhiteboardPatternColor: withValue('SET_WHITEBOARD_PATTERN_COLOR'),
    setWhiteboardPatternStyle: withValue('SET_WHITEBOARD_PATTERN_STYLE'),
    setToolbarBackgroundColor: withValue('SET_TOOLBAR_BACKGROUND_COLOR'),
    setToolbarOrientation: withValue('SET_TOOLBAR_ORIENTATION'),
    setMagneticBorder: withValue('SET_MAGNETIC_BORDER'),
    setTheme: withValue('SET_THEME'),
    setLanguage: withValue('SET_LANGUAGE'),
    getVersion: send('GET_APP_VERSION'),
    checkForUpdates: send('CHECK_FOR_UPDATES'),
    openExternal: (url) => invoke(openExternalUrl, { url }),
    getScreenshotFolder: send('GET_SCREENSHOT_FOLDER'),
    setScreenshotFolder: send('SET_SCREENSHOT_FOLDER'),
    resetCustomColors: send('RESET_CUSTOM_COLORS'),
    setAppScale: withValue('SET_APP_SCALE'),
    setToolbarItem: (itemKey, itemConfig) => invoke(setToolbarItem, { itemKey, itemConfig }),
    resetToolbarItems: send('RESET_TOOLBAR_ITEMS'),
    setMaxStrokeWidth: withValue('SET_MAX_STROKE_WIDTH'),
    onNavigateTab: on('SETTINGS_NAVIGATE_TAB'),
    onRefreshSettings: on('REFRESH_SETTINGS'),
    onResetScreen: on('RESET_SCREEN'),
    onToggleToolbar: on('TOGGLE_TOOLBAR'),
    onToggleWhiteboard: on('TOGGLE_WHITEBOARD'),
    onHideForScreenshot: on('HIDE_FOR_SCREENSHOT'),
    onShowAfterScreenshot: on('SHOW_AFTER_SCREENSHOT'),
    onUpdateAvailable: on('UPDATE_AVAILABLE'),
  };
}

if (typeof window !== 'undefined') window.electronAPI = buildElectronAPI();

// ---- crash reporting ----------------------------------------------------------

let crashReportingStarted = false;

// Reports carry no personal data. This client has no single switch for it:
// each category it can collect is turned off by name, and every one it
// leaves out collects, so one added by a newer client must be added here.
// Only the count of source lines around a frame stays: that is our code.
const NO_PERSONAL_DATA = {
  userInfo: false,
  cookies: false,
  httpHeaders: false,
  httpBodies: [],
  urlQueryParams: false,
  graphQL: { document: false, variables: false },
  genAI: { inputs: false, outputs: false },
  mcp: { inputs: false, outputs: false },
  databaseQueryData: false,
  queues: false,
  stackFrameVariables: false,
} satisfies Omit<Sentry.ExhaustiveDataCollection, 'frameContextLines'>;

// Starts the crash-report client once per page; `tag` ("app" or "settings")
// marks every report of the page. An empty address at build time leaves
// reporting off.
export function initCrashReporting(tag: string): void {
  if (crashReportingStarted || typeof window === 'undefined') return;
  crashReportingStarted = true;
  // The build hands the address over under either name.
  const dsn: string = import.meta.env.VITE_ORVANTA_CRASH_DSN || import.meta.env.ORVANTA_CRASH_DSN || '';
  if (!dsn) return;
  Sentry.init({
    dsn,
    environment: 'production',
    release: 'orvanta@1.1.101',
    dataCollection: NO_PERSONAL_DATA,
  });
  Sentry.setTag('window', tag);
}
