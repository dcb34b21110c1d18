import { LazyBrush } from 'lazy-brush';
import type { Point } from './types';

/**
 * The closed path of a stroke outline: every outline point becomes the
 * control point of a quadratic curve ending halfway to the next point.
 */
export function outlineToPath(outline: readonly (readonly number[])[]): string {
  if (outline.length === 0) return '';
  const tokens: (string | number)[] = ['M', outline[0][0], outline[0][1], 'Q'];
  for (let i = 0; i < outline.length; i++) {
    const [xi, yi] = outline[i];
    const [xj, yj] = outline[(i + 1) % outline.length];
    tokens.push(xi, yi, (xi + xj) / 2, (yi + yj) / 2);
  }
  tokens.push('Z');
  return tokens.join(' ');
}

/** Drops jitter smaller than the brush radius; the result trails the input by up to it. */
export function smoothRainbowPoints(points: readonly Point[], size: number): Point[] {
  if (points.length === 0) return points as Point[];
  const radius = Math.min(size / 2, 6);
  const [x0, y0] = points[0];
  const brush = new LazyBrush({ enabled: true, radius, initialPoint: { x: x0, y: y0 } });
  const result: Point[] = [[x0, y0]];
  for (let i = 1; i < points.length; i++) {
    brush.update({ x: points[i][0], y: points[i][1] });
    if (brush.brushHasMoved()) {
      const { x, y } = brush.getBrushCoordinates();
      result.push([x, y]);
    }
  }
  return result;
}
