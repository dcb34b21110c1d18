// Undo and redo of additions and removals. Entries hold the figure records
// themselves, so what comes back is exactly what left (with any in-place
// change made since). Each function returns the state change it makes.
import type { Figure, HistoryEntry } from '../figures';

export interface HistoryState {
  allFigures: Figure[];
  undoStack: HistoryEntry[];
  redoStack: HistoryEntry[];
}

export type HistoryPatch = Partial<HistoryState>;

/** A new entry on the undo stack; the redo stack is emptied. An entry without figures is no step at all. */
export function pushUndo(state: HistoryState, entry: HistoryEntry): HistoryPatch {
  if (entry.figures.length === 0) return {};
  return { undoStack: [...state.undoStack, entry], redoStack: [] };
}

export function pushRedo(state: HistoryState, entry: HistoryEntry): HistoryPatch {
  if (entry.figures.length === 0) return {};
  return { redoStack: [...state.redoStack, entry] };
}

export function clearRedo(): HistoryPatch {
  return { redoStack: [] };
}

function without(figures: readonly Figure[], gone: readonly Figure[]): Figure[] {
  const ids = new Set(gone.map((f) => f.id));
  return figures.filter((f) => !ids.has(f.id));
}

// Figures that come back return at the top of the z-order. One that is
// somehow still in the list is not drawn twice.
function withAdded(figures: readonly Figure[], back: readonly Figure[]): Figure[] {
  return [...without(figures, back), ...back];
}

function apply(figures: readonly Figure[], entry: HistoryEntry, forward: boolean): Figure[] {
  const adds = (entry.type === 'add') === forward;
  return adds ? withAdded(figures, entry.figures) : without(figures, entry.figures);
}

export function undo(state: HistoryState): HistoryPatch {
  const entry = state.undoStack[state.undoStack.length - 1];
  if (!entry) return {};
  return {
    allFigures: apply(state.allFigures, entry, false),
    undoStack: state.undoStack.slice(0, -1),
    redoStack: [...state.redoStack, entry],
  };
}

export function redo(state: HistoryState): HistoryPatch {
  const entry = state.redoStack[state.redoStack.length - 1];
  if (!entry) return {};
  return {
    allFigures: apply(state.allFigures, entry, true),
    undoStack: [...state.undoStack, entry],
    redoStack: state.redoStack.slice(0, -1),
  };
}
