// Laser strokes and eraser trails keep each point for a fixed time: every
// added point schedules the removal of the stroke's oldest one.
import type { EraserFigure, LaserFigure, Point } from '../../figures';
import type { PointerHost } from './tool';

type LiveList = 'allLaserFigures' | 'allEraserFigures';
type LiveStroke = LaserFigure | EraserFigure;

function listOf(host: PointerHost, list: LiveList): LiveStroke[] {
  return host.get()[list];
}

/** Replaces the stroke with `id` in `list` by `change(stroke)`; a stroke that is gone is left alone. */
export function changeStroke(host: PointerHost, list: LiveList, id: number, change: (stroke: LiveStroke) => LiveStroke | null): void {
  const strokes = listOf(host, list);
  const index = strokes.findIndex((s) => s.id === id);
  if (index < 0) return;
  const changed = change(strokes[index]);
  if (!changed) return;
  const next = strokes.slice();
  next[index] = changed;
  host.update({ [list]: next });
}

export function schedulePointExpiry(host: PointerHost, list: LiveList, id: number, lifetimeMs: number): void {
  host.later(lifetimeMs, () =>
    changeStroke(host, list, id, (stroke) => (stroke.points.length > 0 ? { ...stroke, points: stroke.points.slice(1) } : null)),
  );
}

export function appendPoint(host: PointerHost, list: LiveList, id: number, point: Point): void {
  changeStroke(host, list, id, (stroke) => ({ ...stroke, points: [...stroke.points, point] }));
}
