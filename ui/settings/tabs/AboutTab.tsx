import type { MouseEvent } from 'react';
import { ChevronRight, Download, ExternalLink, FileText, RefreshCw } from 'lucide-react';

import type { Translate } from '../../i18n';
import { LOGO_URL } from '../logo';
import type { UpdateCheck } from '../model';

interface LicenseNotice {
  component: string;
  /** A text key, or the licence's own name where no key exists. */
  license: string;
  holder: string;
  url: string;
}

// The components whose code or fonts ship inside the program.
export const LICENSE_NOTICES: readonly LicenseNotice[] = Object.freeze([
  { component: 'React', license: 'about.mitLicense', holder: 'Meta Platforms, Inc. and affiliates', url: 'https://github.com/facebook/react/blob/main/LICENSE' },
  { component: 'perfect-freehand', license: 'about.mitLicense', holder: 'Steve Ruiz', url: 'https://github.com/steveruizok/perfect-freehand/blob/main/LICENSE' },
  { component: 'lazy-brush', license: 'about.mitLicense', holder: 'Jan Hug', url: 'https://github.com/dulnan/lazy-brush/blob/master/LICENSE' },
  { component: 'Lodash', license: 'about.mitLicense', holder: 'OpenJS Foundation and other contributors', url: 'https://github.com/lodash/lodash/blob/main/LICENSE' },
  { component: 'Lucide', license: 'ISC License', holder: 'Lucide Contributors', url: 'https://github.com/lucide-icons/lucide/blob/main/LICENSE' },
  { component: 'Sentry JavaScript SDK', license: 'about.mitLicense', holder: 'Functional Software, Inc. dba Sentry', url: 'https://github.com/getsentry/sentry-javascript/blob/develop/LICENSE' },
  { component: 'Inter', license: 'SIL Open Font License 1.1', holder: 'The Inter Project Authors', url: 'https://github.com/rsms/inter/blob/master/LICENSE.txt' },
  { component: 'Excalifont', license: 'SIL Open Font License 1.1', holder: 'Excalidraw', url: 'https://github.com/excalidraw/excalidraw/blob/master/LICENSE' },
  { component: 'JSON for Modern C++', license: 'about.mitLicense', holder: 'Niels Lohmann', url: 'https://github.com/nlohmann/json/blob/develop/LICENSE.MIT' },
  { component: '{fmt}', license: 'about.mitLicense', holder: 'Victor Zverovich and contributors', url: 'https://github.com/fmtlib/fmt/blob/master/LICENSE' },
]);

const STATUS_VIEW: Readonly<Record<string, { key: string; className: string }>> = Object.freeze({
  checking: { key: 'update.check.checking', className: '' },
  up_to_date: { key: 'update.check.upToDate', className: 'ok' },
  update_available: { key: 'update.check.available', className: 'new' },
  unavailable: { key: 'update.check.unavailable', className: 'error' },
});

export interface AboutTabProps {
  t: Translate;
  version: string;
  update: UpdateCheck;
  licensesOpen: boolean;
  onCheck: () => void;
  onDownload: () => void;
  onToggleLicenses: () => void;
  onOpen: (url: string) => void;
}

function statusLine(t: Translate, update: UpdateCheck, version: string): { text: string; className: string } {
  const view = Object.prototype.hasOwnProperty.call(STATUS_VIEW, update.status) ? STATUS_VIEW[update.status] : undefined;
  if (!view) return { text: '', className: '' };
  const shownVersion =
    update.status === 'up_to_date' ? update.currentVersion || version || '' : update.latestVersion || '';
  return { text: t(view.key, { version: shownVersion }), className: view.className };
}

export function AboutTab({ t, version, update, licensesOpen, onCheck, onDownload, onToggleLicenses, onOpen }: AboutTabProps) {
  const checking = update.status === 'checking';
  const status = statusLine(t, update, version);
  const openLink = (event: MouseEvent, url: string) => {
    event.preventDefault();
    event.stopPropagation();
    onOpen(url);
  };
  return (
    <div className="about-section">
      <div className="about-header">
        <img className="about-logo" src={LOGO_URL} alt="Orvanta" />
        <div className="about-title">Orvanta</div>
        <div className="about-version">v{version}</div>
      </div>

      <div className="about-updates">
        <div className="about-updates-info">
          <div className="about-updates-title">{t('update.check.title')}</div>
          {status.text !== '' && (
            <div className={status.className ? `about-updates-status ${status.className}` : 'about-updates-status'} role="status">
              {status.text}
            </div>
          )}
        </div>
        <div className="about-updates-actions">
          {update.status === 'update_available' && (
            <button type="button" className="button button--primary" onClick={onDownload}>
              <Download className="about-updates-icon" aria-hidden="true" />
              {t('update.check.download')}
            </button>
          )}
          <button type="button" className="button" disabled={checking} onClick={onCheck}>
            <RefreshCw className={checking ? 'about-updates-icon is-spinning' : 'about-updates-icon'} aria-hidden="true" />
            {checking ? t('update.check.checking') : t('update.check.check')}
          </button>
        </div>
      </div>

      <div className="about-licenses">
        <div
          className={licensesOpen ? 'about-licenses-header expanded' : 'about-licenses-header'}
          role="button"
          aria-expanded={licensesOpen}
          onClick={onToggleLicenses}
        >
          <FileText className="about-licenses-icon" aria-hidden="true" />
          <span>{t('about.licenses')}</span>
          <ChevronRight className={licensesOpen ? 'about-licenses-arrow expanded' : 'about-licenses-arrow'} aria-hidden="true" />
        </div>
        {licensesOpen && (
          <div className="about-licenses-content">
            <div className="about-license-item">
              <div className="about-license-title">{t('about.thirdPartyLicenses')}</div>
              {LICENSE_NOTICES.map((notice) => (
                <div className="about-license-entry" key={notice.component}>
                  <span className="about-license-name">{t(notice.license)}</span>
                  <span className="about-license-author">
                    {notice.component} · {notice.holder}
                  </span>
                  <a
                    className="about-license-link"
                    href={notice.url}
                    aria-label={`${notice.component}: ${t(notice.license)}`}
                    onClick={(event) => openLink(event, notice.url)}
                  >
                    <ExternalLink aria-hidden="true" />
                  </a>
                </div>
              ))}
            </div>
          </div>
        )}
      </div>
    </div>
  );
}
