// The settings window's page. Every control writes its own setting at once
// through one command; the page never writes the whole document. Most
// commands are sent without waiting ("at once"): the control shows the
// user's choice whatever the answer, and a failure is left to the page's
// crash reporting. Those whose answer carries data are awaited.
import { useEffect, useRef, useState } from 'react';

import { resolveUiLanguage } from '../i18n';
import { useTranslator } from '../i18n/useTranslator';
import type { ElectronAPI } from '../shared/bridge';
import { useElectronEvents } from '../shared/hooks/useElectronEvents';
import { useLatest } from '../shared/hooks/useLatest';
import {
  IDLE_UPDATE_CHECK,
  SHORTCUT_KEYS,
  defaultsFromConfiguration,
  normalizeSettingsTab,
  refreshedShortcuts,
  refreshedToolbarItems,
  refreshedValues,
  shortcutsFromConfiguration,
  snapAppScale,
  toolbarDefaultColor,
  toolbarItemsFrom,
  updateCheckFromAnswer,
  valuesFromConfiguration,
  type Configuration,
  type PageValues,
  type SettingsTabName,
  type ShortcutKey,
  type UpdateCheck,
} from './model';
import { SettingsTabs } from './SettingsTabs';
import { TitleBar } from './TitleBar';
import { ToastNotification } from './ToastNotification';
import { AboutTab } from './tabs/AboutTab';
import { AppearanceTab } from './tabs/AppearanceTab';
import { HelpTab } from './tabs/HelpTab';
import { ShortcutsTab, type ShortcutSection } from './tabs/ShortcutsTab';
import { WhiteboardTab } from './tabs/WhiteboardTab';

export const TOAST_MS = 3000;

/** The answers of get_app_version and get_screenshot_folder. */
export interface MountAnswers {
  version: string;
  screenshotFolder: string;
}

/** Both answers, or null when either fails (neither is shown then). */
export function askMountAnswers(api: Pick<ElectronAPI, 'getVersion' | 'getScreenshotFolder'>): Promise<MountAnswers | null> {
  return Promise.all([api.getVersion(), api.getScreenshotFolder()]).then(
    ([version, folder]) => ({ version: textOf(version), screenshotFolder: textOf(folder) }),
    () => null,
  );
}

function bridge(): ElectronAPI {
  return window.electronAPI as ElectronAPI;
}

const isSuccess = (answer: unknown): answer is Record<string, unknown> =>
  typeof answer === 'object' && answer !== null && (answer as { success?: unknown }).success === true;

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

function useToast(): [string | null, (message: string) => void] {
  const [toast, setToast] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  // Each toast keeps its full time: a newer one restarts the clock.
  const show = (message: string) => {
    if (timer.current !== null) clearTimeout(timer.current);
    setToast(message);
    timer.current = setTimeout(() => {
      timer.current = null;
      setToast(null);
    }, TOAST_MS);
  };
  return [toast, show];
}

export function SettingsPage(config: Configuration) {
  const [values, setValues] = useState<PageValues>(() => valuesFromConfiguration(config));
  const [defaults] = useState(() => defaultsFromConfiguration(config));
  const [shortcuts, setShortcuts] = useState(() => shortcutsFromConfiguration(config));
  const [toolbarItems, setToolbarItems] = useState(() => toolbarItemsFrom(config.toolbar_items));
  const [tab, setTab] = useState<SettingsTabName>(() => normalizeSettingsTab(config.initial_settings_tab));
  const [section, setSection] = useState<ShortcutSection>('tools');
  const [version, setVersion] = useState('');
  const [screenshotFolder, setScreenshotFolder] = useState('');
  const [update, setUpdate] = useState<UpdateCheck>(IDLE_UPDATE_CHECK);
  const [licensesOpen, setLicensesOpen] = useState(false);
  const [toast, showToast] = useToast();
  const mounted = useRef(true);

  const t = useTranslator(resolveUiLanguage(values.language, defaults.systemLocale));

  // The reset's answer comes after a refresh that may have changed the language.
  const latestT = useLatest(t);

  const change = (patch: Partial<PageValues>) => setValues((current) => ({ ...current, ...patch }));

  useElectronEvents(() => ({
    onNavigateTab: (payload: unknown) => {
      if (payload) setTab(normalizeSettingsTab(payload));
    },
    onRefreshSettings: (payload: unknown) => {
      if (payload === null || payload === undefined) return;
      setValues((current) => refreshedValues(payload, current));
      setShortcuts((current) => refreshedShortcuts(payload, current));
      setToolbarItems((current) => refreshedToolbarItems(payload, current));
    },
  }));

  useEffect(() => {
    mounted.current = true;
    // Without both the About tab shows "v" alone and the folder row its description.
    void askMountAnswers(bridge()).then((answers) => {
      if (!mounted.current || answers === null) return;
      setVersion(answers.version);
      setScreenshotFolder(answers.screenshotFolder);
    });
    return () => {
      mounted.current = false;
    };
  }, []);

  const appearance = {
    onLanguage: (code: string) => {
      change({ language: code });
      void bridge().setLanguage(code);
    },
    onTheme: (theme: string) => {
      setValues((current) => ({
        ...current,
        theme,
        toolbarColor: current.customToolbarColor ? current.toolbarColor : toolbarDefaultColor(theme),
      }));
      void bridge().setTheme(theme);
    },
    onOrientation: (orientation: string) => {
      change({ toolbarOrientation: orientation });
      void bridge().setToolbarOrientation(orientation);
    },
    onMagneticBorder: () => {
      const next = !values.magneticBorder;
      change({ magneticBorder: next });
      void bridge().setMagneticBorder(next);
    },
    onToolbarColor: (colour: string) => {
      change({ toolbarColor: colour, customToolbarColor: true });
      void bridge().setToolbarBackgroundColor(colour);
    },
    onToolbarColorReset: () => {
      change({ toolbarColor: toolbarDefaultColor(values.theme), customToolbarColor: false });
      void bridge().setToolbarBackgroundColor(null);
    },
    onHideDrawingBorder: () => {
      const next = !values.showDrawingBorder;
      change({ showDrawingBorder: next });
      void bridge().setShowDrawingBorder(next);
    },
    onAppScale: (value: string) => {
      const scale = snapAppScale(Number.parseInt(value, 10));
      change({ appScale: scale });
      void bridge().setAppScale(scale);
    },
    onLaunchOnLogin: () => {
      const next = !values.launchOnLogin;
      change({ launchOnLogin: next });
      void bridge().setLaunchOnLogin(next);
    },
    onScreenshotFolder: () => {
      bridge()
        .setScreenshotFolder()
        .then((folder) => {
          if (mounted.current && typeof folder === 'string' && folder !== '') setScreenshotFolder(folder);
        })
        // Cancelled or failed: the folder shown stays.
        .catch(() => undefined);
    },
    onResetAll: () => {
      // The values come back through refresh_settings; the toast says the
      // reset happened only once it has.
      bridge()
        .resetToOriginals()
        .then(() => {
          if (mounted.current) showToast(latestT.current('settings.toast.resetAllSuccess'));
        })
        .catch(() => undefined);
    },
  };

  const whiteboard = {
    onShowWhiteboard: () => {
      const next = !values.showWhiteboard;
      change({ showWhiteboard: next });
      void bridge().setShowWhiteboard(next);
    },
    onStyle: (style: string) => {
      change({ whiteboardStyle: style });
      void bridge().setWhiteboardStyle(style);
    },
    onWhiteboardColor: (colour: string) => {
      change({ whiteboardColor: colour });
      void bridge().setWhiteboardBackgroundColor(colour);
    },
    onWhiteboardColorReset: () => {
      change({ whiteboardColor: defaults.whiteboardColor });
      void bridge().setWhiteboardBackgroundColor(defaults.whiteboardColor);
    },
    onPatternColor: (colour: string) => {
      change({ patternColor: colour });
      void bridge().setWhiteboardPatternColor(colour);
    },
    onPatternColorReset: () => {
      change({ patternColor: defaults.patternColor });
      void bridge().setWhiteboardPatternColor(defaults.patternColor);
    },
    onPatternStyle: (style: string) => {
      change({ patternStyle: style });
      void bridge().setWhiteboardPatternStyle(style);
    },
  };

  const takeToolbarItems = (answer: unknown) => {
    if (mounted.current && isSuccess(answer)) setToolbarItems(toolbarItemsFrom(answer.toolbarItems));
  };

  const shortcutsTab = {
    onCheckShortcut: (text: string) => bridge().canRegisterShortcut(text),
    onSetShortcut: (key: ShortcutKey, value: string | null) => {
      setShortcuts((current) => ({
        ...current,
        [key]: { ...current[key], accelerator: value === null ? current[key].default : value },
      }));
      void bridge().setShortcut(key, value);
    },
    onToolbarShortcut: (itemKey: string, shortcut: string) => {
      bridge().setToolbarItem(itemKey, { shortcut }).then(takeToolbarItems).catch(() => undefined);
    },
    onToolbarToggle: (itemKey: string, enabled: boolean) => {
      bridge().setToolbarItem(itemKey, { enabled }).then(takeToolbarItems).catch(() => undefined);
    },
    onMaxStrokeWidth: (width: number) => {
      change({ maxStrokeWidth: width });
      void bridge().setMaxStrokeWidth(width);
    },
    onResetColors: () => {
      bridge()
        .resetCustomColors()
        .then((answer) => {
          if (mounted.current && isSuccess(answer)) showToast(t('settings.toast.resetColorsSuccess'));
        })
        .catch(() => undefined);
    },
    onResetAll: async () => {
      const api = bridge();
      let answer: unknown;
      try {
        answer = await api.resetShortcutsTab();
      } catch {
        return;
      }
      if (!mounted.current || !isSuccess(answer)) return;
      const reset = answer;
      setShortcuts((current) => {
        const next = { ...current };
        for (const key of SHORTCUT_KEYS) next[key] = { ...current[key], accelerator: textOf(reset[key]) };
        return next;
      });
      setToolbarItems(toolbarItemsFrom(reset.toolbar_items));
      try {
        await api.resetCustomColors();
      } catch {
        return;
      }
      if (mounted.current) showToast(t('settings.toast.resetAllSuccess'));
    },
  };

  const about = {
    onCheck: () => {
      setUpdate((current) => ({ ...current, status: 'checking' }));
      bridge()
        .checkForUpdates()
        .then((answer) => {
          if (mounted.current) setUpdate(updateCheckFromAnswer(answer));
        })
        .catch(() => {
          if (mounted.current) setUpdate((current) => ({ ...current, status: 'unavailable' }));
        });
    },
    onDownload: () => {
      if (update.downloadUrl) void bridge().openExternal(update.downloadUrl);
    },
  };

  const openExternal = (url: string) => {
    void bridge().openExternal(url);
  };

  const labels = {
    idle: t('settings.shortcut.idle'),
    recording: t('settings.shortcut.recording'),
    helper: t('settings.shortcut.helper'),
    unavailable: t('settings.shortcut.unavailable'),
  };

  let content;
  switch (tab) {
    case 'whiteboard':
      content = (
        <WhiteboardTab t={t} values={values} whiteboardShortcut={shortcuts.key_binding_show_hide_whiteboard.accelerator} {...whiteboard} />
      );
      break;
    case 'shortcuts':
      content = (
        <ShortcutsTab
          t={t}
          shortcuts={shortcuts}
          toolbarItems={toolbarItems}
          section={section}
          maxStrokeWidth={values.maxStrokeWidth}
          strokeWidthMin={defaults.strokeWidthMin}
          strokeWidthMax={defaults.strokeWidthMax}
          labels={labels}
          onSection={setSection}
          {...shortcutsTab}
        />
      );
      break;
    case 'help':
      content = <HelpTab t={t} onOpen={openExternal} />;
      break;
    case 'about':
      content = (
        <AboutTab
          t={t}
          version={version}
          update={update}
          licensesOpen={licensesOpen}
          onToggleLicenses={() => setLicensesOpen((open) => !open)}
          onOpen={openExternal}
          {...about}
        />
      );
      break;
    default:
      content = <AppearanceTab t={t} values={values} screenshotFolder={screenshotFolder} {...appearance} />;
  }

  return (
    <div className={`settings-container theme-${values.theme}`}>
      <TitleBar onClose={() => void bridge().closeSettingsWindow()} />
      {toast !== null && <ToastNotification key={toast} message={toast} />}
      <SettingsTabs active={tab} onSelect={setTab} t={t} />
      <div className="settings-content-wrapper">
        <div className="settings-content" key={tab}>
          {content}
        </div>
      </div>
    </div>
  );
}
