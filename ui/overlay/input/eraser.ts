// What an eraser trail takes away. The trail's points live only 100 ms, so a
// fast sweep erases what its last segment crosses while a slow one must
// touch the figure with the trail's tip.
import { HIT_TOLERANCE, SELECTION_PADDING, pointDistance, segmentsCross, type Figure, type Point } from '../figures';
import { arrowOutline, boxOf, hitTestFigure, nearPolyline, pointInPolygon, textBox } from './hitTest';

type Segment = [Point, Point];
type TrailTest = (tip: Point, last: Segment | null, figure: Figure) => boolean;

const OVAL_SIDES = 32;

function crossesPolyline(last: Segment | null, points: readonly Point[]): boolean {
  if (!last) return false;
  for (let i = 1; i < points.length; i++) if (segmentsCross(last[0], last[1], points[i - 1], points[i])) return true;
  return false;
}

const closed = (polygon: readonly Point[]): Point[] => (polygon.length > 0 ? [...polygon, polygon[0]] : []);

function boxEdges([left, top, right, bottom]: [number, number, number, number]): Point[] {
  return [[left, top], [right, top], [right, bottom], [left, bottom], [left, top]];
}

function ovalPolygon(figure: Figure): Point[] {
  const [left, top, right, bottom] = boxOf(figure);
  const rx = (right - left) / 2;
  const ry = (bottom - top) / 2;
  const cx = left + rx;
  const cy = top + ry;
  const out: Point[] = [];
  for (let k = 0; k < OVAL_SIDES; k++) {
    const angle = (2 * Math.PI * k) / OVAL_SIDES;
    out.push([cx + rx * Math.cos(angle), cy + ry * Math.sin(angle)]);
  }
  return out;
}

const strokeTouched: TrailTest = (tip, last, figure) => {
  if (figure.points.length === 1) return pointDistance(tip, figure.points[0]) <= HIT_TOLERANCE;
  return nearPolyline(tip[0], tip[1], figure.points) || crossesPolyline(last, figure.points);
};

const TRAIL_TESTS: Record<Figure['type'], TrailTest> = {
  pen: strokeTouched,
  highlighter: strokeTouched,
  line: (tip, last, f) => nearPolyline(tip[0], tip[1], f.points.slice(0, 2)) || crossesPolyline(last, f.points.slice(0, 2)),
  rectangle: (tip, last, f) => hitTestFigure(tip[0], tip[1], f) || crossesPolyline(last, boxEdges(boxOf(f))),
  oval: (tip, last, f) => hitTestFigure(tip[0], tip[1], f) || crossesPolyline(last, closed(ovalPolygon(f))),
  arrow: (tip, last, f) => {
    const outline = arrowOutline(f.points[0], f.points[1] ?? f.points[0], f.widthIndex);
    return pointInPolygon(tip[0], tip[1], outline) || crossesPolyline(last, closed(outline));
  },
  text: (tip, last, f) => {
    const [left, top, right, bottom] = textBox(f, SELECTION_PADDING);
    const inside = tip[0] >= left && tip[0] <= right && tip[1] >= top && tip[1] <= bottom;
    return inside || crossesPolyline(last, boxEdges(textBox(f, 0)));
  },
};

export function eraserTouches(trail: readonly Point[], figure: Figure): boolean {
  if (trail.length === 0 || figure.points.length === 0) return false;
  const tip = trail[trail.length - 1];
  const last: Segment | null = trail.length >= 2 ? [trail[trail.length - 2], tip] : null;
  return TRAIL_TESTS[figure.type]?.(tip, last, figure) ?? false;
}

/** The figures the trail touches, in z-order, and the ones it leaves. */
export function eraseWith(trail: readonly Point[], figures: readonly Figure[]): { kept: Figure[]; removed: Figure[] } {
  const kept: Figure[] = [];
  const removed: Figure[] = [];
  for (const figure of figures) (eraserTouches(trail, figure) ? removed : kept).push(figure);
  return { kept, removed };
}
