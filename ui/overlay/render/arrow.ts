import { isRainbowIndex } from '../../shared/palette';
import { RAINBOW_HUE_PER_PX, strokeRow, type Figure, type Point } from '../figures';
import { linearRainbowGradient, type OnHue } from './gradients';
import { applyLineDash, clearShadow, figureColor, roundStroke, type Paint } from './style';

const DEG = Math.PI / 180;

type Head = (ctx: CanvasRenderingContext2D, tip: Point, angle: number, s: number) => void;

const at = (p: Point, s: number, angle: number): Point => [p[0] - s * Math.cos(angle), p[1] - s * Math.sin(angle)];

function strokeSegment(ctx: CanvasRenderingContext2D, a: Point, b: Point): void {
  ctx.beginPath();
  ctx.moveTo(a[0], a[1]);
  ctx.lineTo(b[0], b[1]);
  ctx.stroke();
}

function fillPolygon(ctx: CanvasRenderingContext2D, points: Point[]): void {
  ctx.beginPath();
  ctx.moveTo(points[0][0], points[0][1]);
  for (let i = 1; i < points.length; i++) ctx.lineTo(points[i][0], points[i][1]);
  ctx.closePath();
  ctx.fill();
}

interface HeadKind {
  size: (w: number) => number;
  /** How far the shaft stops short of a head, as a multiple of the size. */
  inset: number;
  draw: Head;
}

// `angle` points from the arrow's tail into the tip, so a head at the start
// is the same head turned by 180 degrees.
const HEADS: Record<string, HeadKind> = {
  arrow: {
    size: (w) => 15 + 1.5 * w,
    inset: 0,
    draw: (ctx, tip, angle, s) => {
      strokeSegment(ctx, tip, at(tip, s, angle - 30 * DEG));
      strokeSegment(ctx, tip, at(tip, s, angle + 30 * DEG));
    },
  },
  triangle: {
    size: (w) => 10 + 2 * w,
    inset: 0.8,
    draw: (ctx, tip, angle, s) => fillPolygon(ctx, [tip, at(tip, s, angle - 30 * DEG), at(tip, s, angle + 30 * DEG)]),
  },
  circle: {
    size: (w) => 5 + w,
    inset: 1,
    draw: (ctx, tip, _angle, s) => {
      ctx.beginPath();
      ctx.arc(tip[0], tip[1], s, 0, 2 * Math.PI);
      ctx.fill();
    },
  },
  diamond: {
    size: (w) => 8 + 1.5 * w,
    inset: 1,
    draw: (ctx, tip, angle, s) =>
      fillPolygon(ctx, [tip, at(tip, s, angle - 45 * DEG), at(tip, s * Math.SQRT2, angle), at(tip, s, angle + 45 * DEG)]),
  },
};

export function renderArrow(ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue): void {
  const [start, end] = figure.points;
  if (!start || !end) return;
  const double = figure.arrowSettings?.doubleHead ?? false;
  const head = HEADS[figure.arrowSettings?.headType ?? 'arrow'] ?? HEADS.arrow;
  const colour: Paint = isRainbowIndex(figure.colorIndex)
    ? linearRainbowGradient(ctx, start, end, figure.rainbowColorDeg, onHue, RAINBOW_HUE_PER_PX, figure.rainbowSpeed)
    : figureColor(figure);
  const w = figure.strokeWidth ?? strokeRow(figure.widthIndex).pen_width ?? 4;
  clearShadow(ctx);
  ctx.strokeStyle = colour;
  ctx.fillStyle = colour;
  ctx.lineWidth = w;
  roundStroke(ctx);
  applyLineDash(ctx, figure.lineStyle, w);

  // Coincident ends still have a direction (atan2(0, 0) = 0), so nothing
  // below divides by the length.
  const t = Math.atan2(end[1] - start[1], end[0] - start[0]);
  const ux = Math.cos(t);
  const uy = Math.sin(t);
  const s = head.size(w);
  const inset = head.inset * s;
  const shaftStart: Point = double && inset ? [start[0] + inset * ux, start[1] + inset * uy] : start;
  const shaftEnd: Point = inset ? [end[0] - inset * ux, end[1] - inset * uy] : end;
  strokeSegment(ctx, shaftStart, shaftEnd);
  head.draw(ctx, end, t, s);
  if (double) head.draw(ctx, start, t + Math.PI, s);
}
