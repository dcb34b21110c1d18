// The notice of a newer version, with a way to its download page.
import '../../assets/whiteboard.css';
import type { Translate } from '../../i18n';

export interface UpdateNoticeRecord {
  currentVersion?: string;
  latestVersion: string;
  downloadUrl?: string;
}

export interface UpdateDialogProps {
  notice: UpdateNoticeRecord;
  t: Translate;
  onDownload(): void;
  onClose(): void;
}

export function UpdateDialog({ notice, t, onDownload, onClose }: UpdateDialogProps) {
  return (
    <div className="update-dialog" role="dialog" aria-labelledby="update-dialog-title">
      <div className="update-dialog__row">
        <span className="update-dialog__badge" aria-hidden="true">
          ↑
        </span>
        <div className="update-dialog__text">
          <div className="update-dialog__title" id="update-dialog-title">
            {t('update.available.title')}
          </div>
          <div className="update-dialog__message">{t('update.available.message', { latest: notice.latestVersion, current: notice.currentVersion ?? '' })}</div>
        </div>
      </div>
      <div className="update-dialog__buttons">
        <button type="button" className="update-dialog__close" onClick={onClose}>
          {t('update.available.close')}
        </button>
        <button type="button" className="update-dialog__action" onClick={onDownload}>
          {t('update.available.action')}
        </button>
      </div>
    </div>
  );
}

export default UpdateDialog;
