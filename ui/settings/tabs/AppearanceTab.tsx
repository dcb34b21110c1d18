import { FolderOpen } from 'lucide-react';

import { LANGUAGE_OPTIONS, type Translate } from '../../i18n';
import { formatKeyPart } from '../../shared/accelerator';
import { ColorControl, SelectBar, SettingsItem, SettingsSection, SettingsTitle, Toggle } from '../controls';
import { APP_SCALE_STEPS, ORIENTATION_OPTIONS, THEME_OPTIONS, type PageValues } from '../model';

export interface AppearanceTabProps {
  t: Translate;
  values: PageValues;
  screenshotFolder: string;
  onLanguage: (code: string) => void;
  onTheme: (theme: string) => void;
  onOrientation: (orientation: string) => void;
  onMagneticBorder: () => void;
  onToolbarColor: (colour: string) => void;
  onToolbarColorReset: () => void;
  onHideDrawingBorder: () => void;
  onAppScale: (value: string) => void;
  onLaunchOnLogin: () => void;
  onScreenshotFolder: () => void;
  onResetAll: () => void;
}

const TOOL_SQUARES = { horizontal: 4, vertical: 4, panel: 6, wheel: 4 } as const;

function OrientationPreview({ orientation }: { orientation: keyof typeof TOOL_SQUARES }) {
  return (
    <div className={`settings-orientation-preview settings-orientation-preview--${orientation}`} aria-hidden="true">
      <div className="settings-orientation-bar">
        <div className="settings-orientation-dots">
          <span />
          <span />
          <span />
        </div>
        <div className="settings-orientation-tools">
          {Array.from({ length: TOOL_SQUARES[orientation] }, (_, i) => (
            <span key={i} />
          ))}
        </div>
      </div>
    </div>
  );
}

export function AppearanceTab({ t, values, screenshotFolder, ...on }: AppearanceTabProps) {
  const cmd = formatKeyPart('CmdOrCtrl');
  return (
    <>
      <SettingsTitle>{t('settings.interfaceSection')}</SettingsTitle>
      <SettingsSection>
        <SettingsItem title={t('settings.language')}>
          <SelectBar
            wide
            value={values.language}
            label={t('settings.language')}
            options={LANGUAGE_OPTIONS.map((option) => ({ value: option.code, label: t(option.name) }))}
            onChange={on.onLanguage}
          />
        </SettingsItem>
        <SettingsItem title={t('settings.theme')}>
          <SelectBar
            wide
            value={values.theme}
            label={t('settings.theme')}
            options={THEME_OPTIONS.map((option) => ({ value: option.value, label: t(option.label) }))}
            onChange={on.onTheme}
          />
        </SettingsItem>
        <SettingsItem title={t('settings.toolbarOrientation')} description={t('settings.toolbarOrientation.desc')}>
          <div className="settings-board-style-group">
            {ORIENTATION_OPTIONS.map((option) => (
              <button
                type="button"
                key={option.value}
                className={`settings-board-style-card settings-board-style-card--compact${values.toolbarOrientation === option.value ? ' active' : ''}`}
                aria-pressed={values.toolbarOrientation === option.value}
                onClick={() => on.onOrientation(option.value)}
              >
                <OrientationPreview orientation={option.value} />
                <span className="settings-board-style-label">{t(option.label)}</span>
              </button>
            ))}
          </div>
        </SettingsItem>
        <SettingsItem title={t('settings.magneticBorder')} description={t('settings.magneticBorder.desc')}>
          <Toggle on={values.magneticBorder} label={t('settings.magneticBorder')} onClick={on.onMagneticBorder} />
        </SettingsItem>
        <SettingsItem title={t('settings.toolbarColor')} description={t('settings.toolbarColor.desc')}>
          <ColorControl
            value={values.toolbarColor}
            label={t('settings.toolbarColor')}
            resetTitle={t('settings.resetToolbarColor')}
            onInput={on.onToolbarColor}
            onReset={on.onToolbarColorReset}
          />
        </SettingsItem>
        <SettingsItem title={t('settings.hideDrawingBorder')}>
          <Toggle on={!values.showDrawingBorder} label={t('settings.hideDrawingBorder')} onClick={on.onHideDrawingBorder} />
        </SettingsItem>
        <SettingsItem title={t('settings.appScale')} description={t('settings.appScale.desc', { cmd })} className="settings-item--last">
          <SelectBar
            value={values.appScale}
            label={t('settings.appScale')}
            options={APP_SCALE_STEPS.map((step) => ({ value: step, label: `${step}%` }))}
            onChange={on.onAppScale}
          />
        </SettingsItem>
      </SettingsSection>

      <SettingsTitle>{t('settings.application')}</SettingsTitle>
      <SettingsSection>
        <SettingsItem title={t('settings.launchOnStartup')}>
          <Toggle on={values.launchOnLogin} label={t('settings.launchOnStartup')} onClick={on.onLaunchOnLogin} />
        </SettingsItem>
        <SettingsItem
          title={t('settings.screenshotFolder')}
          description={screenshotFolder !== '' ? screenshotFolder : t('settings.screenshotFolder.desc')}
        >
          <button
            type="button"
            className="button button--icon"
            title={t('settings.screenshotFolder.change')}
            aria-label={t('settings.screenshotFolder.change')}
            onClick={on.onScreenshotFolder}
          >
            <FolderOpen aria-hidden="true" />
          </button>
        </SettingsItem>
        <SettingsItem title={t('settings.resetToDefaults')} className="settings-item--last">
          <button type="button" className="button" onClick={on.onResetAll}>
            {t('settings.resetAll')}
          </button>
        </SettingsItem>
      </SettingsSection>
    </>
  );
}
