import type { Translate } from '../i18n';
import { SETTINGS_TABS, type SettingsTabName } from './model';

export function SettingsTabs({ active, onSelect, t }: { active: SettingsTabName; onSelect: (tab: SettingsTabName) => void; t: Translate }) {
  return (
    <div className="settings-tabs" role="tablist">
      {SETTINGS_TABS.map((tab) => (
        <button
          type="button"
          role="tab"
          key={tab.name}
          aria-selected={tab.name === active}
          className={tab.name === active ? 'settings-tab active' : 'settings-tab'}
          onClick={() => onSelect(tab.name)}
        >
          {t(tab.label)}
        </button>
      ))}
    </div>
  );
}
