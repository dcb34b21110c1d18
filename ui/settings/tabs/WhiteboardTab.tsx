import type { Translate } from '../../i18n';
import { NO_SHORTCUT, formatKeyParts } from '../../shared/accelerator';
import { ColorControl, SelectBar, SettingsItem, SettingsSection, SettingsTitle, Toggle } from '../controls';
import { PATTERN_OPTIONS, WHITEBOARD_COLOR_PRESETS, type PageValues } from '../model';

export interface WhiteboardTabProps {
  t: Translate;
  values: PageValues;
  /** The page's current text of the show/hide whiteboard binding. */
  whiteboardShortcut: string;
  onShowWhiteboard: () => void;
  onStyle: (style: 'standard' | 'chalkboard') => void;
  onWhiteboardColor: (colour: string) => void;
  onWhiteboardColorReset: () => void;
  onPatternColor: (colour: string) => void;
  onPatternColorReset: () => void;
  onPatternStyle: (style: string) => void;
}

function StandardBoardPreview() {
  return <div className="settings-board-preview settings-board-preview--standard" aria-hidden="true" />;
}

function ChalkboardPreview() {
  return (
    <div className="settings-board-preview settings-board-preview--chalkboard" aria-hidden="true">
      <div className="settings-board-preview-frame">
        <div className="settings-board-preview-surface" />
        <div className="settings-board-preview-chalks">
          <span />
          <span />
          <span />
        </div>
      </div>
    </div>
  );
}

const STYLES = [
  { value: 'standard', label: 'settings.whiteboardStyle.standard', Preview: StandardBoardPreview },
  { value: 'chalkboard', label: 'settings.whiteboardStyle.chalkboard', Preview: ChalkboardPreview },
] as const;

export function WhiteboardTab({ t, values, whiteboardShortcut, ...on }: WhiteboardTabProps) {
  const chalkboard = values.whiteboardStyle === 'chalkboard';
  const shortcut =
    whiteboardShortcut !== '' && whiteboardShortcut !== NO_SHORTCUT ? ` (${formatKeyParts(whiteboardShortcut.split('+'))})` : '';
  return (
    <>
      <SettingsTitle>{t('settings.whiteboardSection')}</SettingsTitle>
      <SettingsSection>
        <SettingsItem title={t('settings.showWhiteboard')} description={t('settings.showWhiteboard.desc') + shortcut}>
          <Toggle on={values.showWhiteboard} label={t('settings.showWhiteboard')} onClick={on.onShowWhiteboard} />
        </SettingsItem>
        <SettingsItem
          title={t('settings.whiteboardStyle')}
          description={t('settings.whiteboardStyle.desc')}
          className={chalkboard ? 'settings-item--last' : 'settings-item--grouped'}
        >
          <div className="settings-board-style-group">
            {STYLES.map(({ value, label, Preview }) => (
              <button
                type="button"
                key={value}
                className={values.whiteboardStyle === value ? 'settings-board-style-card active' : 'settings-board-style-card'}
                aria-pressed={values.whiteboardStyle === value}
                onClick={() => on.onStyle(value)}
              >
                <Preview />
                <span className="settings-board-style-label">{t(label)}</span>
              </button>
            ))}
          </div>
        </SettingsItem>
        {!chalkboard && (
          <>
            <SettingsItem
              title={t('settings.whiteboardColor')}
              description={t('settings.whiteboardColor.desc')}
              className="settings-item--grouped"
              controlClassName="settings-item-control--stack"
            >
              <ColorControl
                value={values.whiteboardColor}
                label={t('settings.whiteboardColor')}
                resetTitle={t('settings.resetWhiteboardColor')}
                onInput={on.onWhiteboardColor}
                onReset={on.onWhiteboardColorReset}
              />
              <div className="settings-preset-group">
                {WHITEBOARD_COLOR_PRESETS.map((preset) => (
                  <button
                    type="button"
                    key={preset.value}
                    className={values.whiteboardColor === preset.value ? 'settings-preset active' : 'settings-preset'}
                    aria-pressed={values.whiteboardColor === preset.value}
                    onClick={() => on.onWhiteboardColor(preset.value)}
                  >
                    <span className="settings-preset-swatch" style={{ background: preset.value }} />
                    {t(preset.label)}
                  </button>
                ))}
              </div>
            </SettingsItem>
            <SettingsItem
              title={t('settings.whiteboardPatternColor')}
              description={t('settings.whiteboardPatternColor.desc')}
              className="settings-item--grouped"
            >
              <ColorControl
                value={values.patternColor}
                label={t('settings.whiteboardPatternColor')}
                resetTitle={t('settings.resetWhiteboardPatternColor')}
                onInput={on.onPatternColor}
                onReset={on.onPatternColorReset}
              />
            </SettingsItem>
            <SettingsItem
              title={t('settings.whiteboardPatternStyle')}
              description={t('settings.whiteboardPatternStyle.desc')}
              className="settings-item--last"
            >
              <SelectBar
                wide
                value={values.patternStyle}
                label={t('settings.whiteboardPatternStyle')}
                options={PATTERN_OPTIONS.map((option) => ({ value: option.value, label: t(option.label) }))}
                onChange={on.onPatternStyle}
              />
            </SettingsItem>
          </>
        )}
      </SettingsSection>
    </>
  );
}
