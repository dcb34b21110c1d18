import { hueColor, isRainbowIndex } from '../../shared/palette';
import { RAINBOW_HUE_PER_PX, pointDistance, smoothRainbowPoints, strokeRow, type Figure, type Point } from '../figures';
import type { OnHue } from './gradients';
import { cachedForPoints, cachedOutlinePath } from './outlineCache';
import { applyWhiteShadow, clearShadow, figureColor, figureHighlighterColor, roundStroke } from './style';

function rainbowPenWidth(figure: Figure): number {
  return typeof figure.strokeWidth === 'number' ? Math.max(figure.strokeWidth - 4, 3) : strokeRow(figure.widthIndex).rainbow_pen_width;
}

function renderRainbowPen(ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue): void {
  const width = rainbowPenWidth(figure);
  const points: Point[] = cachedForPoints(figure, `rainbow:${width}`, () => smoothRainbowPoints(figure.points, width));
  const factor = RAINBOW_HUE_PER_PX * (figure.rainbowSpeed ?? 1);
  let hue = figure.rainbowColorDeg;
  ctx.lineWidth = width;
  roundStroke(ctx);
  ctx.setLineDash([]);
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1];
    const b = points[i];
    const v = pointDistance(a, b) * factor;
    if (Math.round(v) === 0 || !Number.isFinite(v)) {
      ctx.strokeStyle = hueColor(hue);
    } else {
      const gradient = ctx.createLinearGradient(a[0], a[1], b[0], b[1]);
      gradient.addColorStop(0, hueColor(hue));
      gradient.addColorStop(1, hueColor(hue + v));
      ctx.strokeStyle = gradient;
    }
    ctx.beginPath();
    ctx.moveTo(a[0], a[1]);
    ctx.lineTo(b[0], b[1]);
    ctx.stroke();
    if (Number.isFinite(v)) hue += v;
  }
  onHue(hue);
}

export function renderPen(ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue): void {
  if (isRainbowIndex(figure.colorIndex)) {
    renderRainbowPen(ctx, figure, onHue);
    return;
  }
  const size = figure.strokeWidth ?? strokeRow(figure.widthIndex).pen_width;
  applyWhiteShadow(ctx, figure.colorIndex);
  ctx.fillStyle = figureColor(figure);
  ctx.fill(cachedOutlinePath(figure, `pen:${size}`, { size }));
  clearShadow(ctx);
}

export function renderHighlighter(ctx: CanvasRenderingContext2D, figure: Figure): void {
  const size = typeof figure.strokeWidth === 'number' ? 2 * figure.strokeWidth : strokeRow(figure.widthIndex).highlighter_width;
  ctx.fillStyle = figureHighlighterColor(figure);
  ctx.fill(cachedOutlinePath(figure, `highlighter:${size}`, { size, simulatePressure: false, thinning: 0 }));
}
