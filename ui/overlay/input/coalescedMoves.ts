// While the page is busy the web engine hands it one move for several that
// the pointer made; the pointer event that comes before the mouse move
// carries all of them (its coalesced events). Each is a point of the stroke,
// so a stroke drawn on a loaded machine has the shape the hand gave it.
import { eventPoint, type XY } from '../figures';

interface CoalescingEvent {
  getCoalescedEvents?: () => ArrayLike<Parameters<typeof eventPoint>[0]>;
}

/** The positions a pointer move stands for, oldest first; none when it stands for itself alone. */
export function coalescedPoints(event: CoalescingEvent): XY[] | null {
  const list = event.getCoalescedEvents?.();
  if (!list || list.length < 2) return null;
  return Array.from(list, (e) => eventPoint(e));
}

/**
 * The points of a mouse move at `at`: the ones its pointer move coalesced
 * when they end where it does, else (no pointer move came, or it belonged to
 * another move) the move's own. The last point is always the move's own.
 */
export function movePoints(coalesced: readonly XY[] | null, at: XY): XY[] {
  const last = coalesced?.[coalesced.length - 1];
  if (!coalesced || !last || Math.round(last.x) !== Math.round(at.x) || Math.round(last.y) !== Math.round(at.y)) return [at];
  return [...coalesced.slice(0, -1), at];
}
