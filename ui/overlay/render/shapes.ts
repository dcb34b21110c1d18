import { isRainbowIndex, isWhiteIndex } from '../../shared/palette';
import { strokeRow, type Figure, type Point } from '../figures';
import { conicRainbowGradient, linearRainbowGradient, type OnHue } from './gradients';
import {
  CONTRAST_COLOR,
  SELECTION_COLOR,
  applyFill,
  applyLineDash,
  applyWhiteShadow,
  clearShadow,
  figureColor,
  roundStroke,
  type Paint,
} from './style';

export function figureStrokeWidth(figure: Figure): number {
  return figure.strokeWidth ?? strokeRow(figure.widthIndex).figure_size;
}

export function contrastColor(figure: Figure): string {
  return isWhiteIndex(figure.colorIndex) ? SELECTION_COLOR : CONTRAST_COLOR;
}

function shapeBox(figure: Figure): [x0: number, y0: number, w: number, h: number] {
  const [a, b] = figure.points;
  return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.abs(b[0] - a[0]), Math.abs(b[1] - a[1])];
}

export function traceRoundedBox(ctx: CanvasRenderingContext2D, figure: Figure): void {
  const [x0, y0, w, h] = shapeBox(figure);
  const r = w > 20 && h > 20 ? 10 : 0;
  ctx.beginPath();
  ctx.moveTo(x0 + r, y0);
  ctx.lineTo(x0 + w - r, y0);
  ctx.arc(x0 + w - r, y0 + r, r, -Math.PI / 2, 0);
  ctx.lineTo(x0 + w, y0 + h - r);
  ctx.arc(x0 + w - r, y0 + h - r, r, 0, Math.PI / 2);
  ctx.lineTo(x0 + r, y0 + h);
  ctx.arc(x0 + r, y0 + h - r, r, Math.PI / 2, Math.PI);
  ctx.lineTo(x0, y0 + r);
  ctx.arc(x0 + r, y0 + r, r, Math.PI, (3 * Math.PI) / 2);
  ctx.closePath();
}

export function traceEllipse(ctx: CanvasRenderingContext2D, figure: Figure): void {
  const [x0, y0, w, h] = shapeBox(figure);
  ctx.beginPath();
  ctx.ellipse(x0 + w / 2, y0 + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
}

type Trace = (ctx: CanvasRenderingContext2D, figure: Figure) => void;

function hasTwoPoints(figure: Figure): boolean {
  return figure.points.length >= 2;
}

function renderShape(ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue, trace: Trace): void {
  if (!hasTwoPoints(figure)) return;
  const [a, b] = figure.points;
  const colour: Paint = isRainbowIndex(figure.colorIndex)
    ? conicRainbowGradient(ctx, a, b, figure.rainbowColorDeg, onHue, figure.rainbowSpeed)
    : figureColor(figure);
  const w = figureStrokeWidth(figure);
  ctx.strokeStyle = colour;
  ctx.lineWidth = w;
  applyWhiteShadow(ctx, figure.colorIndex);
  trace(ctx, figure);
  if (figure.shapeSettings?.hasFill === true) applyFill(ctx, colour, figure.shapeSettings.fillOpacity ?? 50);
  roundStroke(ctx);
  applyLineDash(ctx, figure.lineStyle, w);
  ctx.stroke();
  clearShadow(ctx);
}

export function renderRectangle(ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue): void {
  renderShape(ctx, figure, onHue, traceRoundedBox);
}

export function renderOval(ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue): void {
  renderShape(ctx, figure, onHue, traceEllipse);
}

export function renderLine(ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue): void {
  if (!hasTwoPoints(figure)) return;
  const [a, b] = figure.points as [Point, Point];
  const colour: Paint = isRainbowIndex(figure.colorIndex)
    ? linearRainbowGradient(ctx, a, b, figure.rainbowColorDeg, onHue, undefined, figure.rainbowSpeed)
    : figureColor(figure);
  const w = figureStrokeWidth(figure);
  ctx.strokeStyle = colour;
  ctx.lineWidth = w;
  applyWhiteShadow(ctx, figure.colorIndex);
  roundStroke(ctx);
  applyLineDash(ctx, figure.lineStyle, w);
  ctx.beginPath();
  ctx.moveTo(a[0], a[1]);
  ctx.lineTo(b[0], b[1]);
  ctx.stroke();
  clearShadow(ctx);
}

/** The outline again in the contrast style, with the figure's own dash pattern. */
export function renderShapeContrast(ctx: CanvasRenderingContext2D, figure: Figure): void {
  if (!hasTwoPoints(figure)) return;
  const contrast = contrastColor(figure);
  const w = figureStrokeWidth(figure);
  clearShadow(ctx);
  ctx.strokeStyle = contrast;
  ctx.lineWidth = 2;
  roundStroke(ctx);
  applyLineDash(ctx, figure.lineStyle, w);
  if (figure.type === 'line') {
    const [a, b] = figure.points;
    ctx.beginPath();
    ctx.moveTo(a[0], a[1]);
    ctx.lineTo(b[0], b[1]);
  } else {
    (figure.type === 'oval' ? traceEllipse : traceRoundedBox)(ctx, figure);
    if (figure.shapeSettings?.hasFill === true) applyFill(ctx, contrast, figure.shapeSettings.fillOpacity ?? 50);
  }
  ctx.stroke();
}
