// Shown while the toolbar is dragged with the magnetic border on: the four
// edge zones of the work area, the one the toolbar will stick to lit, and
// the place and shape it will take there.
import { createPortal } from 'react-dom';
import type { Edge, Size, WorkArea, XY } from './geometry';

export interface MagneticDropOverlayProps {
  activeEdge?: Edge | null;
  workArea?: WorkArea | null;
  previewRect?: (XY & Size) | null;
}

const ZONES: ReadonlyArray<readonly [Edge, string]> = [
  ['top', '0,0 100,0 50,50'],
  ['right', '100,0 100,100 50,50'],
  ['bottom', '100,100 0,100 50,50'],
  ['left', '0,100 0,0 50,50'],
];

export function MagneticDropOverlay({ activeEdge, workArea, previewRect }: MagneticDropOverlayProps) {
  if (!activeEdge || !workArea) return null;
  // In the document body, so the toolbar's scale does not apply to it.
  return createPortal(
    <div
      className="magnetic-drop-overlay"
      aria-hidden="true"
      style={{ left: `${workArea.left}px`, top: `${workArea.top}px`, width: `${workArea.width}px`, height: `${workArea.height}px` }}
    >
      <svg className="magnetic-drop-overlay__zones" viewBox="0 0 100 100" preserveAspectRatio="none">
        {ZONES.map(([edge, points]) => (
          <polygon key={edge} className={edge === activeEdge ? 'magnetic-drop-overlay__zone is-active' : 'magnetic-drop-overlay__zone'} points={points} />
        ))}
        <line className="magnetic-drop-overlay__divider" x1={0} y1={0} x2={100} y2={100} />
        <line className="magnetic-drop-overlay__divider" x1={100} y1={0} x2={0} y2={100} />
      </svg>
      {previewRect && (
        <div
          className={`magnetic-drop-overlay__preview is-${activeEdge}`}
          style={{
            left: `${previewRect.x - workArea.left}px`,
            top: `${previewRect.y - workArea.top}px`,
            width: `${previewRect.width}px`,
            height: `${previewRect.height}px`,
          }}
        />
      )}
    </div>,
    document.body,
  );
}
