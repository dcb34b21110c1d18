// One store for the overlay's state. Pointer, key and bridge handlers read
// the state of the moment and write patches synchronously, so a burst of
// events between two renders never works on a stale copy; React renders
// from the store's snapshots.
import type { OverlayPatch, OverlayState } from './state';
import { followSelection } from './selectionFollowUp';

export type StoreListener = (next: OverlayState, previous: OverlayState) => void;
export type Change = OverlayPatch | null | undefined | ((state: OverlayState) => OverlayPatch | null | undefined);

// What the App draws nothing from: a change of these alone leaves the
// rendered state as it was, so the pointer moving (the tool cursor follows
// it by itself) or a stroke going on renders nothing.
const NOT_RENDERED: ReadonlySet<string> = new Set<keyof OverlayState>(['pointer', 'drawingId', 'shiftHeld', 'lastPasteTime', 'lastEscapeTime', 'clipboard']);

function sameRendering(a: OverlayState, b: OverlayState): boolean {
  if (a === b) return true;
  for (const key of Object.keys(b) as Array<keyof OverlayState>) if (a[key] !== b[key] && !NOT_RENDERED.has(key)) return false;
  return true;
}

export class OverlayStore {
  private state: OverlayState;
  private rendered: OverlayState;
  private readonly listeners = new Set<StoreListener>();
  /**
   * The hue the last rainbow element ended at: the start hue of the next new
   * figure. It changes on every redraw, so it lives outside the state and
   * never causes a render of its own.
   */
  hue: number;

  constructor(initial: OverlayState, hue = 0) {
    this.state = initial;
    this.rendered = initial;
    this.hue = hue;
  }

  readonly getState = (): OverlayState => this.state;

  /**
   * The state to render from: the same record for as long as only what is
   * not rendered changed. Its pointer position may lag behind; the tool
   * cursor follows getState's.
   */
  readonly getRendered = (): OverlayState => {
    if (!sameRendering(this.rendered, this.state)) this.rendered = this.state;
    return this.rendered;
  };

  readonly subscribe = (listener: StoreListener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  readonly update = (change: Change): void => {
    const previous = this.state;
    const patch = typeof change === 'function' ? change(previous) : change;
    if (!patch) return;
    const next = settle(previous, { ...previous, ...patch });
    this.state = next;
    for (const listener of [...this.listeners]) listener(next, previous);
  };
}

/**
 * Rules that hold after every change: the selection never names a figure
 * that has left the list (undo, redo, delete, erase or clear may take it),
 * and a new selection record makes the selected figure's values current.
 */
function settle(previous: OverlayState, next: OverlayState): OverlayState {
  let state = next;
  const selection = state.activeFigureInfo;
  if (selection && (selection !== previous.activeFigureInfo || state.allFigures !== previous.allFigures)) {
    if (!state.allFigures.some((f) => f.id === selection.id)) state = { ...state, activeFigureInfo: null };
  }
  if (state.activeFigureInfo && state.activeFigureInfo !== previous.activeFigureInfo) {
    const follow = followSelection(state);
    if (follow) state = { ...state, ...follow };
  }
  return state;
}
