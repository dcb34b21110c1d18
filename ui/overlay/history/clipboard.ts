// The one-figure clipboard. Every paste makes a new copy centred on the
// pointer; pastes closer together than PASTE_INTERVAL_MS count as one.
import { PASTE_INTERVAL_MS, figureCentre, nextFigureId, type ActiveFigureInfo, type Figure, type Point, type XY } from '../figures';
import { pushUndo, type HistoryState } from './history';

/** A copy that shares nothing mutable with the original. */
export function copyFigure(figure: Figure): Figure {
  const copy: Figure = { ...figure, points: figure.points.map((p) => [p[0], p[1]] as Point) };
  if (figure.arrowSettings) copy.arrowSettings = { ...figure.arrowSettings };
  if (figure.shapeSettings) copy.shapeSettings = { ...figure.shapeSettings };
  return copy;
}

/** The figure's points moved so that its box is centred on (x, y). */
export function placePastedFigure(figure: Figure, x: number, y: number): Point[] {
  const centre = figureCentre(figure);
  const dx = x - centre.x;
  const dy = y - centre.y;
  return figure.points.map(([px, py]) => [px + dx, py + dy] as Point);
}

export interface PasteState extends HistoryState {
  clipboard: Figure | null;
  lastPasteTime: number;
  pointer: XY;
}

export interface PastePatch extends Partial<PasteState> {
  activeFigureInfo?: ActiveFigureInfo | null;
}

/** Null when the paste is refused (nothing copied, or too soon after the last one). */
export function pasteClipboard(state: PasteState, now: number): PastePatch | null {
  const source = state.clipboard;
  if (!source || now - state.lastPasteTime < PASTE_INTERVAL_MS) return null;
  const pasted = copyFigure(source);
  pasted.id = nextFigureId(now);
  pasted.points = placePastedFigure(source, state.pointer.x, state.pointer.y);
  return {
    lastPasteTime: now,
    allFigures: [...state.allFigures, pasted],
    activeFigureInfo: { id: pasted.id, x: state.pointer.x, y: state.pointer.y },
    ...pushUndo(state, { type: 'add', figures: [pasted] }),
  };
}
