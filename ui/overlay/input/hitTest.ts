// Which figure a point touches, which handle of the selected figure it grabs
// and where a selected figure can be dragged by its body. One table entry
// per figure type.
import { HIT_TOLERANCE, SELECTION_PADDING, pointDistance, segmentDistance, type Figure, type Point, type ResizeHandle } from '../figures';

export interface ArrowHitRow {
  max_scale_length: number;
  d1_y: number;
  d2_y: number;
  d3_y: number;
  d2_x: number;
  d3_x: number;
}

export const ARROW_HIT_OUTLINES: readonly ArrowHitRow[] = Object.freeze([
  { max_scale_length: 100, d1_y: 1, d2_y: 5, d3_y: 15, d2_x: 13, d3_x: 15 },
  { max_scale_length: 200, d1_y: 2, d2_y: 7, d3_y: 21, d2_x: 18, d3_x: 20 },
  { max_scale_length: 300, d1_y: 3, d2_y: 12, d3_y: 36, d2_x: 38, d3_x: 40 },
  { max_scale_length: 400, d1_y: 4, d2_y: 17, d3_y: 51, d2_x: 58, d3_x: 60 },
]);

const EDGE_TOLERANCE = 5;
const OVAL_BAND = 0.15;
const MIN_ARROW_LENGTH = 20;

/** The arrow's hit outline: a narrow tail widening to barbs before the tip; it follows the width index. */
export function arrowOutline(start: Point, end: Point, widthIndex: number): Point[] {
  const row = ARROW_HIT_OUTLINES[widthIndex] ?? ARROW_HIT_OUTLINES[2];
  const length = pointDistance(start, end);
  // A zero-length arrow has no direction; it points right so the outline stays finite.
  const ux = length > 0 ? (end[0] - start[0]) / length : 1;
  const uy = length > 0 ? (end[1] - start[1]) / length : 0;
  const L = Math.max(length, MIN_ARROW_LENGTH);
  const P = Math.min(L / row.max_scale_length, 1);
  const frame: Point[] = [
    [0, Math.max(row.d1_y * P, 1)],
    [L - row.d2_x * P, row.d2_y * P],
    [L - row.d3_x * P, row.d3_y * P],
    [L, 0],
    [L - row.d3_x * P, -row.d3_y * P],
    [L - row.d2_x * P, -row.d2_y * P],
    [0, -Math.max(row.d1_y * P, 1)],
  ];
  return frame.map(([a, b]) => [start[0] + a * ux - b * uy, start[1] + a * uy + b * ux]);
}

/** Even-odd ray test. */
export function pointInPolygon(x: number, y: number, polygon: readonly Point[]): boolean {
  let inside = false;
  for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i++) {
    const [xi, yi] = polygon[i];
    const [xj, yj] = polygon[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

export function nearPolyline(x: number, y: number, points: readonly Point[], tolerance = HIT_TOLERANCE): boolean {
  for (let i = 1; i < points.length; i++) {
    if (segmentDistance(x, y, points[i - 1], points[i]) <= tolerance) return true;
  }
  return false;
}

/** [left, top, right, bottom] of a two-point figure. */
export function boxOf(figure: Figure): [number, number, number, number] {
  const [a, b] = figure.points;
  const second = b ?? a;
  return [Math.min(a[0], second[0]), Math.min(a[1], second[1]), Math.max(a[0], second[0]), Math.max(a[1], second[1])];
}

/** The drawn text box, [left, top, right, bottom], grown by `pad`. */
export function textBox(figure: Figure, pad: number): [number, number, number, number] {
  const [x0, y0] = figure.points[0];
  const scale = figure.scale ?? 1;
  return [x0 - pad, y0 - pad, x0 + (figure.width ?? 0) * scale + pad, y0 + (figure.height ?? 0) * scale + pad];
}

const within = (v: number, low: number, high: number) => v >= low && v <= high;

function insideBox(x: number, y: number, [left, top, right, bottom]: [number, number, number, number]): boolean {
  return within(x, left, right) && within(y, top, bottom);
}

/** ((x - cx) / rx)^2 + ((y - cy) / ry)^2 of the oval's ellipse; 1 on the curve. */
export function ovalValue(x: number, y: number, figure: Figure): number {
  const [left, top, right, bottom] = boxOf(figure);
  const rx = (right - left) / 2;
  const ry = (bottom - top) / 2;
  const dx = (x - (left + rx)) / rx;
  const dy = (y - (top + ry)) / ry;
  return dx * dx + dy * dy;
}

function isThinOval(figure: Figure): boolean {
  const [left, top, right, bottom] = boxOf(figure);
  return (right - left) / 2 < EDGE_TOLERANCE || (bottom - top) / 2 < EDGE_TOLERANCE;
}

const hasFill = (figure: Figure) => figure.shapeSettings?.hasFill === true;

function hitsArrow(x: number, y: number, figure: Figure): boolean {
  const [start, end] = figure.points;
  return pointInPolygon(x, y, arrowOutline(start, end ?? start, figure.widthIndex)) || nearPolyline(x, y, figure.points);
}

function hitsRectangle(x: number, y: number, figure: Figure): boolean {
  const [left, top, right, bottom] = boxOf(figure);
  const onHorizontal = (Math.abs(y - top) <= EDGE_TOLERANCE || Math.abs(y - bottom) <= EDGE_TOLERANCE) && within(x, left, right);
  const onVertical = (Math.abs(x - left) <= EDGE_TOLERANCE || Math.abs(x - right) <= EDGE_TOLERANCE) && within(y, top, bottom);
  return onHorizontal || onVertical || (hasFill(figure) && insideBox(x, y, [left, top, right, bottom]));
}

function hitsOval(x: number, y: number, figure: Figure): boolean {
  if (isThinOval(figure)) return nearPolyline(x, y, figure.points.slice(0, 2));
  const v = ovalValue(x, y, figure);
  return Math.abs(v - 1) <= OVAL_BAND || (hasFill(figure) && v <= 1);
}

type PointTest = (x: number, y: number, figure: Figure) => boolean;

const FIGURE_HITS: Record<Figure['type'], PointTest> = {
  pen: (x, y, f) => nearPolyline(x, y, f.points),
  highlighter: (x, y, f) => nearPolyline(x, y, f.points),
  line: (x, y, f) => nearPolyline(x, y, f.points.slice(0, 2)),
  arrow: hitsArrow,
  rectangle: hitsRectangle,
  oval: hitsOval,
  text: (x, y, f) => insideBox(x, y, textBox(f, SELECTION_PADDING)),
};

export function hitTestFigure(x: number, y: number, figure: Figure): boolean {
  if (figure.points.length === 0) return false;
  return FIGURE_HITS[figure.type]?.(x, y, figure) ?? false;
}

/** The topmost figure the point touches. */
export function topmostHit(x: number, y: number, figures: readonly Figure[]): Figure | undefined {
  for (let i = figures.length - 1; i >= 0; i--) if (hitTestFigure(x, y, figures[i])) return figures[i];
  return undefined;
}

const BODY_HITS: Partial<Record<Figure['type'], PointTest>> = {
  arrow: (x, y, f) => pointInPolygon(x, y, arrowOutline(f.points[0], f.points[1] ?? f.points[0], f.widthIndex)),
  rectangle: (x, y, f) => insideBox(x, y, boxOf(f)),
  oval: (x, y, f) => ovalValue(x, y, f) <= 1,
};

/** Where a press on the selected figure starts a drag; pens, lines and texts have no such body. */
export function hitTestSelectionBody(x: number, y: number, figure: Figure): boolean {
  if (figure.points.length === 0) return false;
  return BODY_HITS[figure.type]?.(x, y, figure) ?? false;
}

/** The handles of a figure with their centres, in the order they are tried. */
export function handlesOf(figure: Figure): Array<[ResizeHandle, Point]> {
  const [a, b] = figure.points;
  if (!a) return [];
  switch (figure.type) {
    case 'line':
    case 'arrow':
      return b ? [['pointA', a], ['pointB', b]] : [];
    case 'rectangle':
    case 'oval':
      return b ? [['pointA', a], ['pointB', b], ['pointC', [a[0], b[1]]], ['pointD', [b[0], a[1]]]] : [];
    case 'text': {
      const [left, top, right, bottom] = textBox(figure, SELECTION_PADDING);
      return [['pointAScale', [left, top]], ['pointBScale', [right, bottom]], ['pointCScale', [left, bottom]], ['pointDScale', [right, top]]];
    }
    default:
      return [];
  }
}

export function findHandle(x: number, y: number, figure: Figure): ResizeHandle | undefined {
  for (const [name, centre] of handlesOf(figure)) {
    if (Math.hypot(x - centre[0], y - centre[1]) <= HIT_TOLERANCE) return name;
  }
  return undefined;
}
