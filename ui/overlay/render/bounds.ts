// Where on the canvas a figure, laser stroke or eraser trail can leave
// pixels, generously: the box of its points grown by everything the
// renderers add around them (stroke width, arrow heads, shadows and glows,
// selection marks). The painter clears and redraws only these boxes while
// the rest of the canvas stands, so a box must never be too small; a box
// too large only costs a little time.
import { STROKE_WIDTHS, type EraserFigure, type Figure, type LaserFigure, type Point } from '../figures';

export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

// The widest line, glow or handle any renderer draws beside a point, on top
// of the figure's own widths: shadows (blur 10), the selection handles
// (radius 9 at 5 px outside the box) and the round caps.
const MARGIN = 32;

const widestRowWidth = Math.max(
  ...STROKE_WIDTHS.flatMap((row) => [row.pen_width, row.highlighter_width, row.rainbow_pen_width, row.figure_size, ...row.laser_width]),
);

function pointsBox(points: readonly Point[], pad: number): Box | null {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const [x, y] of points) {
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
  }
  if (!(x0 <= x1 && y0 <= y1)) return points.length === 0 ? null : { x0: -Infinity, y0: -Infinity, x1: Infinity, y1: Infinity };
  return { x0: x0 - pad, y0: y0 - pad, x1: x1 + pad, y1: y1 + pad };
}

const finite = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? Math.abs(value) : 0);

export function figureBox(figure: Figure): Box | null {
  // A highlighter doubles its width; arrow heads reach 15 + 1.5 w (or a
  // circle of 5 + w) beyond the tip.
  const width = Math.max(finite(figure.strokeWidth) * 2, widestRowWidth);
  const pad = 2 * width + MARGIN;
  if (figure.type === 'text') {
    const [x, y] = figure.points[0] ?? [0, 0];
    const scale = finite(figure.scale) || 1;
    const size = finite(figure.fontSize) || 56;
    // Glyphs may reach past the measured box (italics, the last line's
    // descenders, the underline at 1.1 of the size).
    const textPad = 2 * size * scale + MARGIN;
    const w = finite(figure.width) * scale;
    const h = finite(figure.height) * scale;
    return { x0: x - textPad, y0: y - textPad, x1: x + w + textPad, y1: y + h + textPad };
  }
  return pointsBox(figure.points, pad);
}

export function liveStrokeBox(stroke: LaserFigure | EraserFigure): Box | null {
  return pointsBox(stroke.points, 2 * widestRowWidth + MARGIN);
}

export function unionBox(a: Box | null, b: Box | null): Box | null {
  if (!a) return b;
  if (!b) return a;
  return { x0: Math.min(a.x0, b.x0), y0: Math.min(a.y0, b.y0), x1: Math.max(a.x1, b.x1), y1: Math.max(a.y1, b.y1) };
}
