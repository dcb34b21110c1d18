import type { MouseEvent } from 'react';
import { X } from 'lucide-react';

import { startDragging } from '../shared/shell';
import { LOGO_URL } from './logo';

export const DRAG_REGION_ATTRIBUTE = 'data-orvanta-drag-region';

// A press straight on a marked element moves the window; presses on what it
// holds (the logo, the name, the close button) stay theirs.
function onDragPress(event: MouseEvent<HTMLElement>): void {
  if (event.button !== 0) return;
  const target = event.target as Element | null;
  if (target?.getAttribute?.(DRAG_REGION_ATTRIBUTE) !== 'true') return;
  // Moving is a convenience; where the shell cannot start a move the window simply stays.
  startDragging().catch(() => undefined);
}

export function TitleBar({ onClose }: { onClose: () => void }) {
  const drag = { [DRAG_REGION_ATTRIBUTE]: 'true' };
  return (
    <div className="settings-titlebar" {...drag} onMouseDown={onDragPress}>
      <div className="settings-titlebar-title" {...drag}>
        <img className="settings-titlebar-logo" src={LOGO_URL} alt="Orvanta" draggable={false} />
        <span>Orvanta</span>
      </div>
      <button type="button" className="settings-titlebar-close" title="Close" aria-label="Close" onClick={onClose}>
        <X aria-hidden="true" />
      </button>
    </div>
  );
}
