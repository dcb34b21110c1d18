import { getStroke, type StrokeOptions } from 'perfect-freehand';
import { outlineToPath, type Point } from '../figures';

// Finished figures keep their outline between redraws. Figures are edited in
// place (moves and nudges shift every point, new points are appended while
// drawing), so an entry is only reused while the point list is the same
// array with the same length and the same first, middle and last point, and
// was made for the same size. Code that changes points in any other way
// calls invalidateOutline.

interface Entry {
  key: string;
  points: readonly Point[];
  length: number;
  probe: number[];
  value: unknown;
}

const entries = new WeakMap<object, Entry>();
let enabled = true;

export function setOutlineCacheEnabled(on: boolean): void {
  enabled = on;
}

export function isOutlineCacheEnabled(): boolean {
  return enabled;
}

export function invalidateOutline(record: object): void {
  entries.delete(record);
}

function probeOf(points: readonly Point[]): number[] {
  const n = points.length;
  if (n === 0) return [];
  const first = points[0];
  const mid = points[n >> 1];
  const last = points[n - 1];
  return [first[0], first[1], mid[0], mid[1], last[0], last[1]];
}

function sameProbe(a: number[], b: number[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (!Object.is(a[i], b[i])) return false;
  return true;
}

/** The value computed for the record's current points, reused while they stay the same. */
export function cachedForPoints<T>(record: { points: readonly Point[] }, key: string, compute: () => T): T {
  if (!enabled) return compute();
  const points = record.points;
  const probe = probeOf(points);
  const entry = entries.get(record);
  if (entry && entry.key === key && entry.points === points && entry.length === points.length && sameProbe(entry.probe, probe)) {
    return entry.value as T;
  }
  const value = compute();
  entries.set(record, { key, points, length: points.length, probe, value });
  return value;
}

export function outlinePath(points: readonly Point[], options: StrokeOptions): Path2D {
  return new Path2D(outlineToPath(getStroke(points as Point[], options)));
}

/** The filled outline of a finished stroke, from the cache when its points have not changed. */
export function cachedOutlinePath(record: { points: readonly Point[] }, key: string, options: StrokeOptions): Path2D {
  return cachedForPoints(record, key, () => outlinePath(record.points, options));
}
