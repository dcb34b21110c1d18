/// <reference types="vite/client" />
import { ExternalLink } from 'lucide-react';

import type { Translate } from '../../i18n';
import { formatKeyPart, formatKeyParts } from '../../shared/accelerator';
import { SettingsItem, SettingsSection, SettingsTitle } from '../controls';

// The maker's web site; the build may name another origin.
const SERVICE_ORIGIN: string = import.meta.env.VITE_ORVANTA_SERVICE_ORIGIN || 'https://orvanta.invalid';
export const TUTORIALS_URL = `${SERVICE_ORIGIN}/en/tutorials`;

export interface HelpTabProps {
  t: Translate;
  onOpen: (url: string) => void;
}

export function HelpTab({ t, onOpen }: HelpTabProps) {
  const keys = (...tokens: string[]) => formatKeyParts(tokens);
  const rows: Array<[string, string]> = [
    ['1 / 2 / 3', [t('tool.select'), t('tool.pen'), t('tool.highlighter')].join(' / ')],
    ['4 / 5 / 6', [t('tool.line'), t('tool.arrow'), t('tool.rectangle')].join(' / ')],
    ['7 / 8 / 9 / 0', [t('tool.circle'), t('tool.text'), t('tool.laser'), t('tool.eraser')].join(' / ')],
    [`${keys('Control')} + (1 - 7)`, t('tool.changeColor')],
    [`${keys('Shift')} + (1 - 4)`, t('tool.changeStroke')],
    [`${keys('Shift')} + ${t('settings.help.mouseScroll')}`, t('settings.help.shiftScroll.desc')],
    [`${keys('Control', 'Z')} / ${keys('Control', 'Shift', 'Z')}`, `${t('tool.undo')} / ${t('tool.redo')}`],
    [`${keys('Control', 'C')} / ${keys('Control', 'V')}`, `${t('tool.copy')} / ${t('tool.paste')}`],
    ['Esc', `${t('tool.cancel')} / ${t('settings.showHideApp')}`],
    [t('tool.move'), `Arrow Keys (${formatKeyPart('Shift')} + Arrow for fast)`],
  ];
  return (
    <>
      <SettingsSection>
        <SettingsItem title={t('settings.help.tutorials')} description={t('settings.help.tutorials.desc')}>
          <button type="button" className="button" onClick={() => onOpen(TUTORIALS_URL)}>
            {t('settings.help.website')}
            <ExternalLink className="icon-right" size={12} aria-hidden="true" />
          </button>
        </SettingsItem>
      </SettingsSection>
      <SettingsTitle>{t('settings.help.shortcuts')}</SettingsTitle>
      <SettingsSection>
        {rows.map(([title, description]) => (
          <SettingsItem key={title} title={title} description={description} />
        ))}
      </SettingsSection>
    </>
  );
}
