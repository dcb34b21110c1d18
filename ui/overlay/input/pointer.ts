// The four canvas handlers. A press first closes an open editor and deals
// with the selection (resize by a handle, drag by the body, or let go of
// it); only then is the current tool asked.
import throttle from 'lodash-es/throttle';
import { figureRatio, type Figure, type XY } from '../figures';
import { isManipulating, selectedFigure, type OverlayPatch } from '../app/state';
import { findHandle, hitTestSelectionBody, topmostHit } from './hitTest';
import { TOOL_HANDLERS, type PointerHost } from './tools';
import { moveFigure, resizeFigure } from './transform';

export const CURSOR_THROTTLE_MS = 50;

export interface PointerHandlers {
  handleMouseDown(p: XY): void;
  /** One move; see handleMouseMoves. */
  handleMouseMove(p: XY): boolean;
  /**
   * Several moves at once, in order, as a frame collects them. True when
   * they extended the figure being drawn in place and changed nothing else:
   * the lists stay the ones the canvas has, and it is to draw them again.
   * A stroke's moves so cost the same however many figures there are.
   */
  handleMouseMoves(points: readonly XY[]): boolean;
  handleMouseUp(p: XY): void;
  handleDoubleClick(p: XY): void;
  updateCursor(x: number, y: number): void;
  dispose(): void;
}

export function cursorAt(host: PointerHost, x: number, y: number): 'crosshair' | 'move' {
  const s = host.get();
  const figure = selectedFigure(s);
  if (figure && (findHandle(x, y, figure) || hitTestSelectionBody(x, y, figure))) return 'move';
  if (s.tool === 'select' && topmostHit(x, y, s.allFigures)) return 'move';
  return 'crosshair';
}

export function createPointerHandlers(host: PointerHost, editTextFigure: (figure: Figure) => void): PointerHandlers {
  const updateCursor = throttle(
    (x: number, y: number) => {
      // The last call of a burst may come after a press; the cursor keeps its value while drawing.
      if (isManipulating(host.get())) return;
      const cursorType = cursorAt(host, x, y);
      if (cursorType !== host.get().cursorType) host.update({ cursorType });
    },
    CURSOR_THROTTLE_MS,
    { leading: true, trailing: true },
  );

  function handleMouseDown(p: XY): void {
    const start = host.get();
    const editor = start.textEditorContainer;
    if (editor?.isActive) host.update({ textEditorContainer: { ...editor, isActive: false } });

    const selection = start.activeFigureInfo;
    const figure = selectedFigure(start);
    if (selection && figure) {
      const handle = findHandle(p.x, p.y, figure);
      if (handle) {
        host.update({ activeFigureInfo: { ...selection, resizing: true, resizingDotName: handle } });
        return;
      }
      if (hitTestSelectionBody(p.x, p.y, figure)) {
        host.update({ activeFigureInfo: { ...selection, dragging: true, x: p.x, y: p.y } });
        return;
      }
    }
    if (selection) host.update({ activeFigureInfo: null });
    TOOL_HANDLERS[host.get().tool]?.press(host, p, { editorWasOpen: editor !== null });
  }

  function handleMouseMoves(points: readonly XY[]): boolean {
    const last = points[points.length - 1];
    if (!last) return false;
    const s = host.get();
    const selection = s.activeFigureInfo;
    if (selection && (selection.dragging || selection.resizing)) {
      const figure = selectedFigure(s);
      let at = { x: selection.x ?? points[0].x, y: selection.y ?? points[0].y };
      if (figure) {
        for (const p of points) {
          if (selection.dragging) moveFigure(figure, at, p);
          else if (selection.resizingDotName) resizeFigure(figure, selection.resizingDotName, { x: p.x, y: p.y, isShiftPressed: s.shiftHeld });
          at = p;
        }
      }
      host.update({ activeFigureInfo: { ...selection, x: last.x, y: last.y }, allFigures: [...s.allFigures] });
      return false;
    }
    if (s.isDrawing) {
      const tool = TOOL_HANDLERS[s.tool];
      let changedInPlace = false;
      for (const p of points) if (tool?.move?.(host, p)) changedInPlace = true;
      return changedInPlace;
    }
    updateCursor(last.x, last.y);
    return false;
  }

  const handleMouseMove = (p: XY): boolean => handleMouseMoves([p]);

  function handleMouseUp(p: XY): void {
    const s = host.get();
    if (s.isDrawing) TOOL_HANDLERS[s.tool]?.release?.(host, p);
    const after = host.get();
    const selection = after.activeFigureInfo;
    const patch: OverlayPatch = { isDrawing: false, drawingId: null };
    if (selection && (selection.dragging || selection.resizing)) {
      const figure = selectedFigure(after);
      if (selection.resizing && figure && (figure.type === 'rectangle' || figure.type === 'oval')) figure.ratio = figureRatio(figure);
      Object.assign(patch, { activeFigureInfo: { id: selection.id } });
    }
    host.update(patch);
  }

  function handleDoubleClick(): void {
    const figure = selectedFigure(host.get());
    if (figure?.type === 'text') editTextFigure(figure);
  }

  return {
    handleMouseDown,
    handleMouseMove,
    handleMouseMoves,
    handleMouseUp,
    handleDoubleClick,
    updateCursor,
    dispose: () => updateCursor.cancel(),
  };
}
