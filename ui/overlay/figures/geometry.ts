import { SNAP_ANGLE_STEP, SNAP_MIN_LENGTH } from './constants';
import type { Figure, Point, XY } from './types';

interface PointerLike {
  pageX?: number;
  pageY?: number;
  clientX?: number;
  clientY?: number;
  nativeEvent?: PointerLike;
}

function coordinate(page: unknown, client: unknown): number {
  if (typeof page === 'number') return page;
  if (typeof client === 'number') return client;
  return 0;
}

export function eventPoint(event: PointerLike): XY {
  const e = event.nativeEvent ?? event;
  return { x: coordinate(e.pageX, e.clientX), y: coordinate(e.pageY, e.clientY) };
}

export function pointDistance(p: Point, q: Point): number {
  return Math.hypot(q[0] - p[0], q[1] - p[1]);
}

export function segmentDistance(x: number, y: number, a: Point, b: Point): number {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const lengthSquared = dx * dx + dy * dy;
  if (lengthSquared === 0) return Math.hypot(x - a[0], y - a[1]);
  const t = ((x - a[0]) * dx + (y - a[1]) * dy) / lengthSquared;
  if (t < 0) return Math.hypot(x - a[0], y - a[1]);
  if (t > 1) return Math.hypot(x - b[0], y - b[1]);
  return Math.hypot(x - (a[0] + t * dx), y - (a[1] + t * dy));
}

function orientation(a: Point, b: Point, c: Point): number {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

/** Proper crossings only: touching or collinear segments do not cross. */
export function segmentsCross(p1: Point, p2: Point, p3: Point, p4: Point): boolean {
  return orientation(p1, p2, p3) * orientation(p1, p2, p4) < 0 && orientation(p3, p4, p1) * orientation(p3, p4, p2) < 0;
}

export function snapAngle(x0: number, y0: number, x: number, y: number): XY {
  const length = Math.hypot(x - x0, y - y0);
  if (length < SNAP_MIN_LENGTH) return { x, y };
  const angle = Math.round(Math.atan2(y - y0, x - x0) / SNAP_ANGLE_STEP) * SNAP_ANGLE_STEP;
  return { x: x0 + length * Math.cos(angle), y: y0 + length * Math.sin(angle) };
}

function usableRatio(ratio: number): number {
  return Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
}

export function lockRatio(x0: number, y0: number, x: number, y: number, ratio: number): XY {
  const r = usableRatio(ratio);
  const dx = Math.abs(x - x0) < 0.01 ? 0.01 : x - x0;
  const dy = Math.abs(y - y0) < 0.01 ? 0.01 : y - y0;
  if (Math.abs(dy) <= Math.abs(dx) / r) return { x, y: y0 + (Math.sign(dy) * Math.abs(dx)) / r };
  return { x: x0 + Math.sign(dx) * Math.abs(dy) * r, y };
}

const MIN_RATIO = 0.02;
const MAX_RATIO = 50;

// Two coincident points have no quotient; a square's ratio keeps every later
// ratio-locked resize finite.
export function figureRatio(figure: Pick<Figure, 'points'>): number {
  const [a, b] = figure.points;
  if (!a || !b) return 1;
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  if (!Number.isFinite(dx) || !Number.isFinite(dy) || (dx === 0 && dy === 0)) return 1;
  if (dy === 0) return MAX_RATIO;
  return Math.min(Math.max(Math.abs(dx / dy), MIN_RATIO), MAX_RATIO);
}

export function figureCentre(figure: Figure): XY {
  if (figure.points.length === 0) return { x: 0, y: 0 };
  let [minX, minY, maxX, maxY] = pointsBounds(figure.points);
  if (figure.type === 'text') {
    const scale = figure.scale ?? 1;
    maxX += (figure.width ?? 0) * scale;
    maxY += (figure.height ?? 0) * scale;
  }
  return { x: (minX + maxX) / 2, y: (minY + maxY) / 2 };
}

/** The points' bounding box: [minX, minY, maxX, maxY]. */
export function pointsBounds(points: readonly Point[]): [number, number, number, number] {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const [x, y] of points) {
    if (x < minX) minX = x;
    if (y < minY) minY = y;
    if (x > maxX) maxX = x;
    if (y > maxY) maxY = y;
  }
  return [minX, minY, maxX, maxY];
}
