// The small interface every tool stands behind: what a press, a move while
// drawing and a release do with it. The selection's drag and resize, and
// closing an open text editor, are handled before a tool is asked.
import { nextFigureId, type XY } from '../../figures';
import type { Change } from '../../app/store';
import type { OverlayState } from '../../app/state';

export interface PointerHost {
  get(): OverlayState;
  update(change: Change): void;
  /** Runs `task` after `ms`; pending tasks end with the overlay. */
  later(ms: number, task: () => void): void;
  now(): number;
  random(): number;
  /** The hue the last rainbow element ended at. */
  hue(): number;
}

export interface PressInfo {
  /** An editor was open when the press began (the press closes it). */
  editorWasOpen: boolean;
}

export interface ToolHandler {
  press(host: PointerHost, p: XY, info: PressInfo): void;
  /**
   * Called while drawing only. True when the drawn figure changed in place
   * and nothing else did: the pointer code then tells the canvas to draw
   * the same lists again instead of handing on a new list.
   */
  move?(host: PointerHost, p: XY): boolean | void;
  /** Called while drawing only. */
  release?(host: PointerHost, p: XY): void;
}

export const newId = (host: PointerHost): number => nextFigureId(host.now());
