// The overlay's layers besides the drawings: the drawing border, the
// whiteboard, the tool cursor, the update notice and the toolbar. Their
// looks come with the toolbar and style sheets; here each one is the
// element the App places, carrying what the App hands it.
import type { Translate } from '../../i18n';
import type { UpdateNotice as Notice } from './state';
import type { ToolbarProps } from './toolbarProps';

export function DrawingBorder() {
  return <div id="zone_borders" />;
}

export interface WhiteboardProps {
  style: string;
  backgroundColor: string;
  patternColor: string;
  patternStyle: string;
}

export function Whiteboard({ style }: WhiteboardProps) {
  return <div id="whiteboard" className={style === 'chalkboard' ? 'whiteboard--chalkboard' : undefined} />;
}

export interface ToolCursorProps {
  mouseCoordinates: { x: number; y: number };
  activeColorIndex: number;
  activeWidthIndex: number;
  activeTool: string;
  sizeFeedback?: { label: string };
}

export function ToolCursor({ mouseCoordinates, sizeFeedback }: ToolCursorProps) {
  return (
    <div id="cute_cursor" style={{ transform: `translate3d(${mouseCoordinates.x + 15}px, ${mouseCoordinates.y - 25}px, 0)` }}>
      {sizeFeedback && (
        <span className="cute-cursor__size-badge" aria-live="polite">
          {sizeFeedback.label}
        </span>
      )}
    </div>
  );
}

export interface UpdateNoticeProps {
  notice: Notice;
  t: Translate;
  onDownload(): void;
  onClose(): void;
}

export function UpdateNotice({ notice, t, onDownload, onClose }: UpdateNoticeProps) {
  return (
    <div className="update-dialog" role="dialog">
      <div className="update-dialog__title">{t('update.available.title')}</div>
      <div className="update-dialog__message">
        {t('update.available.message', { latest: notice.latestVersion, current: notice.currentVersion ?? '' })}
      </div>
      <button type="button" className="update-dialog__close" onClick={onClose}>
        {t('update.available.close')}
      </button>
      <button type="button" className="update-dialog__action" onClick={onDownload}>
        {t('update.available.action')}
      </button>
    </div>
  );
}

/** The floating toolbar's place; the toolbar itself renders these props. */
export function Toolbar(_props: ToolbarProps) {
  return null;
}
