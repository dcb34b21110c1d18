// The arithmetic of dragging the toolbar: the window margin it keeps, the
// work area of the screen, the nearest edge and where the toolbar sticks to
// it. Sizes are on-screen sizes (already multiplied by the UI scale).
import type { Orientation } from '../catalogue';

export const WINDOW_MARGIN = 5;
/** Distance from a window edge within which a plain drag sticks to the margin. */
export const SNAP_BAND = 20;
export const DRAG_THRESHOLD = 2;
export const MAGNETIC_MARGIN = 8;
export const SNAP_ANIMATION_MS = 500;

export type Edge = 'left' | 'right' | 'top' | 'bottom';
export const EDGES: readonly Edge[] = Object.freeze(['left', 'right', 'top', 'bottom']);

export interface XY {
  x: number;
  y: number;
}
export interface Size {
  width: number;
  height: number;
}
export interface WorkArea {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

export interface ScreenLike {
  availLeft?: unknown;
  availTop?: unknown;
  availWidth?: unknown;
  availHeight?: unknown;
}

const clamp = (value: number, low: number, high: number): number => Math.min(Math.max(value, low), high);
const numberOr0 = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** The part of the window over the screen's available area (without panels and docks). */
export function getWorkArea(
  windowWidth: number,
  windowHeight: number,
  screen: ScreenLike | null | undefined,
  screenX: unknown = 0,
  screenY: unknown = 0,
): WorkArea {
  const whole = { left: 0, top: 0, right: windowWidth, bottom: windowHeight, width: windowWidth, height: windowHeight };
  if (!screen) return whole;
  const { availWidth, availHeight } = screen;
  if (typeof availWidth !== 'number' || !(availWidth > 0) || typeof availHeight !== 'number' || !(availHeight > 0)) return whole;
  const availLeft = numberOr0(screen.availLeft);
  const availTop = numberOr0(screen.availTop);
  const sx = numberOr0(screenX);
  const sy = numberOr0(screenY);
  const left = clamp(availLeft - sx, 0, windowWidth);
  const top = clamp(availTop - sy, 0, windowHeight);
  const right = clamp(availLeft + availWidth - sx, left, windowWidth);
  const bottom = clamp(availTop + availHeight - sy, top, windowHeight);
  return { left, top, right, bottom, width: right - left, height: bottom - top };
}

// The low bound wins when the toolbar is larger than the window, so it stays at 5, 5.
export function clampToWindow(position: XY, size: Size, windowWidth: number, windowHeight: number): XY {
  return {
    x: Math.min(Math.max(position.x, WINDOW_MARGIN), Math.max(WINDOW_MARGIN, windowWidth - WINDOW_MARGIN - size.width)),
    y: Math.min(Math.max(position.y, WINDOW_MARGIN), Math.max(WINDOW_MARGIN, windowHeight - WINDOW_MARGIN - size.height)),
  };
}

/** A plain drag that comes within the band of an edge is held at the margin. */
export function stickToMargins(position: XY, size: Size, windowWidth: number, windowHeight: number): XY {
  let { x, y } = position;
  if (x < SNAP_BAND) x = WINDOW_MARGIN;
  else if (x + size.width > windowWidth - SNAP_BAND) x = windowWidth - WINDOW_MARGIN - size.width;
  if (y < SNAP_BAND) y = WINDOW_MARGIN;
  else if (y + size.height > windowHeight - SNAP_BAND) y = windowHeight - WINDOW_MARGIN - size.height;
  return { x, y };
}

/** Each gap as a share of the work area's extent; the smallest wins, ties in the order left, right, top, bottom. */
export function edgeRatios(position: XY, size: Size, area: WorkArea): Record<Edge, number> {
  const sw = Math.max(1, area.width);
  const sh = Math.max(1, area.height);
  return {
    left: Math.max(0, position.x - area.left) / sw,
    right: Math.max(0, area.right - (position.x + size.width)) / sw,
    top: Math.max(0, position.y - area.top) / sh,
    bottom: Math.max(0, area.bottom - (position.y + size.height)) / sh,
  };
}

export function nearestEdge(position: XY, size: Size, area: WorkArea): Edge {
  const ratios = edgeRatios(position, size, area);
  let best: Edge = EDGES[0];
  for (const edge of EDGES) if (ratios[edge] < ratios[best]) best = edge;
  return best;
}

/** The panel and the wheel keep their shape; the bar turns with the edge. */
export function orientationForEdge(edge: Edge, current: Orientation): Orientation {
  if (current === 'panel' || current === 'wheel') return current;
  return edge === 'left' || edge === 'right' ? 'vertical' : 'horizontal';
}

export function snapToEdge(edge: Edge, position: XY, size: Size, area: WorkArea): XY {
  const minX = area.left + MAGNETIC_MARGIN;
  const maxX = Math.max(minX, area.right - MAGNETIC_MARGIN - size.width);
  const minY = area.top + MAGNETIC_MARGIN;
  const maxY = Math.max(minY, area.bottom - MAGNETIC_MARGIN - size.height);
  const along = (value: number, low: number, high: number) => Math.round(clamp(value, low, high));
  switch (edge) {
    case 'left':
      return { x: Math.round(minX), y: along(position.y, minY, maxY) };
    case 'right':
      return { x: Math.round(maxX), y: along(position.y, minY, maxY) };
    case 'top':
      return { x: along(position.x, minX, maxX), y: Math.round(minY) };
    case 'bottom':
      return { x: along(position.x, minX, maxX), y: Math.round(maxY) };
  }
}
