// The eraser: every step removes what the trail touches, as one history
// entry per step that removed something.
import { ERASER_POINT_LIFETIME_MS, type EraserFigure, type Point } from '../../figures';
import { pushUndo } from '../../history/history';
import { eraseWith } from '../eraser';
import { appendPoint, schedulePointExpiry } from './liveStrokes';
import { newId, type PointerHost, type ToolHandler } from './tool';

function eraseAlong(host: PointerHost, trail: readonly Point[]): void {
  const s = host.get();
  const { kept, removed } = eraseWith(trail, s.allFigures);
  if (removed.length === 0) return;
  host.update({ allFigures: kept, ...pushUndo(s, { type: 'remove', figures: removed }) });
}

export const eraserTool: ToolHandler = {
  press(host, p) {
    const s = host.get();
    const trail: EraserFigure = { id: newId(host), type: 'eraser', widthIndex: s.widthIndex, points: [[p.x, p.y]] };
    eraseAlong(host, trail.points);
    host.update((now) => ({ allEraserFigures: [...now.allEraserFigures, trail], isDrawing: true, drawingId: trail.id }));
    schedulePointExpiry(host, 'allEraserFigures', trail.id, ERASER_POINT_LIFETIME_MS);
  },

  move(host, p) {
    const id = host.get().drawingId;
    if (id === null) return;
    appendPoint(host, 'allEraserFigures', id, [p.x, p.y]);
    const trail = host.get().allEraserFigures.find((t) => t.id === id);
    if (trail) eraseAlong(host, trail.points);
    schedulePointExpiry(host, 'allEraserFigures', id, ERASER_POINT_LIFETIME_MS);
  },
};
