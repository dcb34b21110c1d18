// Dragging the toolbar by its handles. Without the magnetic border it
// follows the pointer and keeps to the window's margin; with it, the drop
// overlay shows the edge the toolbar will stick to, and on release the
// toolbar turns to suit that edge, is measured in its new shape and glides
// there.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type RefObject } from 'react';
import { useLatest } from '../../../shared/hooks/useLatest';
import type { Orientation } from '../catalogue';
import {
  DRAG_THRESHOLD,
  SNAP_ANIMATION_MS,
  clampToWindow,
  getWorkArea,
  nearestEdge,
  orientationForEdge,
  snapToEdge,
  stickToMargins,
  type Edge,
  type Size,
  type WorkArea,
  type XY,
} from './geometry';

export interface DragPreview {
  activeEdge: Edge;
  workArea: WorkArea;
  previewRect: XY & Size;
}

interface PendingSnap {
  edge: Edge;
  basePosition: XY;
  nextOrientationToPersist: Orientation | null;
}

export interface ToolbarDragOptions {
  rootRef: RefObject<HTMLElement | null>;
  position: XY;
  setPosition(position: XY): void;
  orientation: Orientation;
  magneticBorder: boolean;
  scale: number;
  windowWidth: number;
  windowHeight: number;
  /** Layout flags besides the orientation whose change resizes the toolbar. */
  panelCollapsed: boolean;
  wheelCollapsed: boolean;
  onChangeOrientation(orientation: string): void;
  onPersistMagneticSnap(position: XY, orientation: string): void;
}

export interface ToolbarDrag {
  /** onMouseDown of a drag handle; the caller has excluded the controls inside it. */
  startDrag(event: ReactMouseEvent): void;
  dragging: boolean;
  snapping: boolean;
  preview: DragPreview | null;
  /** True when the last press ended a drag that moved: its click is not a click. */
  justDragged(): boolean;
}

const PRIMARY_BUTTON = 0;

function workAreaOf(width: number, height: number): WorkArea {
  return getWorkArea(width, height, typeof screen === 'undefined' ? null : screen, window.screenX, window.screenY);
}

export function useToolbarDrag(options: ToolbarDragOptions): ToolbarDrag {
  const latest = useLatest(options);
  const [dragging, setDragging] = useState(false);
  const [snapping, setSnapping] = useState(false);
  const [preview, setPreview] = useState<DragPreview | null>(null);
  const [remeasure, setRemeasure] = useState(0);

  const draggingRef = useRef(false);
  const offset = useRef<XY>({ x: 0, y: 0 });
  const pressPoint = useRef<XY>({ x: 0, y: 0 });
  const moved = useRef(false);
  const justDragged = useRef(false);
  const pending = useRef<PendingSnap | null>(null);
  const frame = useRef<number | null>(null);
  const snapTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The position the last move set; the App's state reaches the props a render later.
  const livePosition = useRef<XY>(options.position);
  livePosition.current = draggingRef.current ? livePosition.current : options.position;

  const measure = useCallback((): Size => {
    const element = latest.current.rootRef.current;
    const scale = latest.current.scale;
    return element ? { width: element.offsetWidth * scale, height: element.offsetHeight * scale } : { width: 0, height: 0 };
  }, [latest]);

  const cancelSnap = useCallback(() => {
    pending.current = null;
    if (frame.current !== null) cancelAnimationFrame(frame.current);
    frame.current = null;
    if (snapTimer.current !== null) clearTimeout(snapTimer.current);
    snapTimer.current = null;
    setSnapping(false);
    setPreview(null);
  }, []);

  const moveTo = useCallback(
    (position: XY) => {
      livePosition.current = position;
      latest.current.setPosition(position);
    },
    [latest],
  );

  const startDrag = useCallback(
    (event: ReactMouseEvent) => {
      if (event.button !== PRIMARY_BUTTON) return;
      cancelSnap();
      moved.current = false;
      justDragged.current = false;
      const position = latest.current.position;
      livePosition.current = position;
      pressPoint.current = { x: event.clientX, y: event.clientY };
      offset.current = { x: event.clientX - position.x, y: event.clientY - position.y };
      draggingRef.current = true;
      setDragging(true);
    },
    [cancelSnap, latest],
  );

  useEffect(() => {
    const onMove = (event: MouseEvent) => {
      if (!draggingRef.current) return;
      event.preventDefault();
      const o = latest.current;
      if (Math.hypot(event.clientX - pressPoint.current.x, event.clientY - pressPoint.current.y) > DRAG_THRESHOLD) moved.current = true;
      const size = measure();
      let candidate = { x: event.clientX - offset.current.x, y: event.clientY - offset.current.y };
      if (!o.magneticBorder) candidate = stickToMargins(candidate, size, o.windowWidth, o.windowHeight);
      const position = clampToWindow(candidate, size, o.windowWidth, o.windowHeight);
      moveTo(position);
      if (o.magneticBorder && moved.current) {
        const workArea = workAreaOf(o.windowWidth, o.windowHeight);
        const edge = nearestEdge(position, size, workArea);
        const target = orientationForEdge(edge, o.orientation);
        const previewSize = target === o.orientation ? size : { width: size.height, height: size.width };
        const at = snapToEdge(edge, position, previewSize, workArea);
        setPreview({ activeEdge: edge, workArea, previewRect: { ...at, ...previewSize } });
      }
    };
    const onUp = () => {
      if (!draggingRef.current) return;
      draggingRef.current = false;
      setDragging(false);
      setPreview(null);
      justDragged.current = moved.current;
      const o = latest.current;
      if (!o.magneticBorder || !moved.current) {
        moved.current = false;
        return;
      }
      moved.current = false;
      const position = livePosition.current;
      const edge = nearestEdge(position, measure(), workAreaOf(o.windowWidth, o.windowHeight));
      const target = orientationForEdge(edge, o.orientation);
      const turns = target !== o.orientation;
      pending.current = { edge, basePosition: position, nextOrientationToPersist: turns ? target : null };
      if (turns) o.onChangeOrientation(target);
      else setRemeasure((n) => n + 1);
    };
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', onUp);
    return () => {
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', onUp);
    };
  }, [latest, measure, moveTo]);

  // After the layout settles in its new shape: finish a pending snap with
  // the size measured now, or pull the toolbar back inside the window.
  const { orientation, panelCollapsed, wheelCollapsed, scale, windowWidth, windowHeight } = options;
  useLayoutEffect(() => {
    const o = latest.current;
    const snap = pending.current;
    if (snap) {
      pending.current = null;
      const target = snapToEdge(snap.edge, snap.basePosition, measure(), workAreaOf(windowWidth, windowHeight));
      if (snap.nextOrientationToPersist) o.onPersistMagneticSnap(target, snap.nextOrientationToPersist);
      const current = livePosition.current;
      if (target.x !== current.x || target.y !== current.y) {
        if (frame.current !== null) cancelAnimationFrame(frame.current);
        if (snapTimer.current !== null) clearTimeout(snapTimer.current);
        setSnapping(true);
        frame.current = requestAnimationFrame(() => {
          frame.current = null;
          moveTo(target);
        });
        snapTimer.current = setTimeout(() => {
          snapTimer.current = null;
          setSnapping(false);
        }, SNAP_ANIMATION_MS);
      }
      return;
    }
    if (draggingRef.current) return;
    const current = livePosition.current;
    const inside = clampToWindow(current, measure(), windowWidth, windowHeight);
    if (inside.x !== current.x || inside.y !== current.y) moveTo(inside);
  }, [orientation, panelCollapsed, wheelCollapsed, scale, windowWidth, windowHeight, remeasure, latest, measure, moveTo]);

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
      if (snapTimer.current !== null) clearTimeout(snapTimer.current);
    },
    [],
  );

  return { startDrag, dragging, snapping, preview, justDragged: () => justDragged.current };
}
