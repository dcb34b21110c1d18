import { useEffect, useLayoutEffect, useRef, type MouseEvent } from 'react';
import { flushSync } from 'react-dom';
import { eventPoint, type ActiveFigureInfo, type EraserFigure, type Figure, type LaserFigure, type XY } from './figures';
import { coalescedPoints, movePoints } from './input/coalescedMoves';
import { createFrameBatch, type FrameBatch } from './input/frameBatch';
import { CanvasPainter } from './render/painter';

export interface DrawingCanvasProps {
  allFigures: readonly Figure[];
  allLaserFigures: readonly LaserFigure[];
  allEraserFigures: readonly EraserFigure[];
  activeFigureInfo?: ActiveFigureInfo | null;
  /** The id of the figure being drawn, which keeps growing wherever it lies. */
  drawingId?: number | null;
  cursorType: string;
  handleMouseDown: (point: XY) => void;
  /**
   * Answers true when the move changed the figures in place (the figure
   * being drawn, and nothing else): the canvas then draws the lists it has
   * again. Any other answer means it needs nothing.
   */
  handleMouseMove: (point: XY) => unknown;
  /** The moves of one frame at once, as handleMouseMove; without it each is handed to handleMouseMove. */
  handleMouseMoves?: (points: readonly XY[]) => unknown;
  /** Runs inside the same render as a frame's moves: other per-frame updates join it. */
  beforeMoves?: () => void;
  handleMouseUp: (point: XY) => void;
  handleDoubleClick: (point: XY) => void;
  /**
   * Called after each redraw with the hue the last rainbow element ended
   * at. It runs inside an animation frame: keep the value in a ref, not in
   * state, or every frame renders the overlay again.
   */
  updateRainbowColorDeg: (hue: number) => void;
}

const SECONDARY_BUTTON = 2;

export function DrawingCanvas(props: DrawingCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const painterRef = useRef<CanvasPainter | null>(null);
  const latest = useRef(props);
  latest.current = props;
  // Moves are applied once a frame, together; presses, releases and double
  // clicks apply the waiting moves first, keeping the order.
  const moves = useRef<FrameBatch<XY> | null>(null);
  moves.current ??= createFrameBatch((points) => {
    // New lists render and reach the painter at once, so this frame already
    // shows them.
    let inPlace = false;
    flushSync(() => {
      const { handleMouseMoves, handleMouseMove, beforeMoves } = latest.current;
      beforeMoves?.();
      if (handleMouseMoves) inPlace = handleMouseMoves(points) === true;
      else for (const p of points) if (handleMouseMove(p) === true) inPlace = true;
    });
    if (inPlace) painterRef.current?.redrawLive();
    painterRef.current?.paintPending();
  });
  const applyMoves = () => moves.current?.flush();
  // The moves the last pointer move stood for, until its mouse move comes.
  const coalesced = useRef<XY[] | null>(null);

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return undefined;
    const painter = new CanvasPainter(canvas, (hue) => latest.current.updateRainbowColorDeg(hue));
    painterRef.current = painter;
    const scene = () => ({
      figures: latest.current.allFigures,
      lasers: latest.current.allLaserFigures,
      trails: latest.current.allEraserFigures,
      selection: latest.current.activeFigureInfo,
      drawingId: latest.current.drawingId,
    });
    painter.setScene(scene());
    if (!painter.resize()) painter.paintNow();

    // The painter already holds the latest lists; an unchanged size leaves
    // the canvas alone.
    const onResize = () => painter.resize();
    // Text drawn before its face arrived was drawn with a fallback face.
    const onFontsLoaded = () => painter.invalidate();
    window.addEventListener('resize', onResize);
    document.fonts?.addEventListener?.('loadingdone', onFontsLoaded);
    return () => {
      moves.current?.cancel();
      window.removeEventListener('resize', onResize);
      document.fonts?.removeEventListener?.('loadingdone', onFontsLoaded);
      painter.dispose();
      painterRef.current = null;
    };
  }, []);

  const { allFigures, allLaserFigures, allEraserFigures, activeFigureInfo, drawingId } = props;
  const mounted = useRef(false);
  useEffect(() => {
    // The mount has drawn these lists already.
    if (!mounted.current) {
      mounted.current = true;
      return;
    }
    painterRef.current?.setScene({ figures: allFigures, lasers: allLaserFigures, trails: allEraserFigures, selection: activeFigureInfo, drawingId });
  }, [allFigures, allLaserFigures, allEraserFigures, activeFigureInfo, drawingId]);

  const onMouseDown = (event: MouseEvent<HTMLCanvasElement>) => {
    // Pressing must not move keyboard focus: an open text editor keeps it.
    event.preventDefault();
    if (event.button === SECONDARY_BUTTON) return;
    applyMoves();
    latest.current.handleMouseDown(eventPoint(event));
  };

  return (
    <canvas
      id="canvas"
      ref={canvasRef}
      style={{ cursor: props.cursorType }}
      onPointerDown={(event) => {
        // A stroke or a drag keeps the pointer until the button is let go,
        // also over the toolbar. Capturing it leaves the toolbar's styles
        // alone: switching its pointer events off repainted it (and its
        // blurred backdrop) at every press and release.
        if (event.button === SECONDARY_BUTTON) return;
        try {
          event.currentTarget.setPointerCapture?.(event.pointerId);
        } catch {
          // The pointer is gone already; the press is handled all the same.
        }
      }}
      onMouseDown={onMouseDown}
      onPointerMove={(event) => {
        coalesced.current = coalescedPoints(event.nativeEvent);
      }}
      onMouseMove={(event) => {
        const points = movePoints(coalesced.current, eventPoint(event));
        coalesced.current = null;
        for (const p of points) moves.current?.push(p);
      }}
      onMouseUp={(event) => {
        applyMoves();
        latest.current.handleMouseUp(eventPoint(event));
      }}
      onDoubleClick={(event) => {
        applyMoves();
        latest.current.handleDoubleClick(eventPoint(event));
      }}
      onContextMenu={(event) => event.preventDefault()}
    />
  );
}

export default DrawingCanvas;
