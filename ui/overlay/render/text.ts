import { isRainbowIndex } from '../../shared/palette';
import { DEFAULT_FONT_FAMILY, RAINBOW_HUE_PER_PX, quotedFontFamily, strokeRow, type Figure } from '../figures';
import { linearRainbowGradient, type OnHue } from './gradients';
import { renderSelectionMarks } from './selection';
import { applyWhiteShadow, clearShadow, figureColor, roundStroke, type Paint } from './style';

export function textFont(figure: Pick<Figure, 'bold' | 'italic' | 'fontSize' | 'fontFamily' | 'widthIndex'>): string {
  const size = figure.fontSize || strokeRow(figure.widthIndex).font_size;
  return `${figure.italic ? 'italic ' : ''}${figure.bold ? 'bold ' : ''}${size}px ${quotedFontFamily(figure.fontFamily || DEFAULT_FONT_FAMILY)}`;
}

function decorate(ctx: CanvasRenderingContext2D, y: number, width: number, lineWidth: number): void {
  ctx.lineWidth = lineWidth;
  ctx.beginPath();
  ctx.moveTo(0, y);
  ctx.lineTo(width, y);
  ctx.stroke();
}

/**
 * How far below the top of each line its "top" text baseline lies. The
 * editor lays a line out as CSS does: 1.25 x size high, the font's ascent
 * and descent in its middle. Where the "top" baseline falls against those
 * differs by engine and face (WebKit puts it at the ascent), so it is
 * measured, with the font already set; the text then lands on the pixels it
 * was typed on.
 */
function lineTopToBaseline(ctx: CanvasRenderingContext2D, pitch: number, fallback: number): number {
  const metrics = ctx.measureText('');
  const ascentAboveTop = metrics.fontBoundingBoxAscent;
  ctx.textBaseline = 'alphabetic';
  const font = ctx.measureText('');
  ctx.textBaseline = 'top';
  const { fontBoundingBoxAscent: ascent, fontBoundingBoxDescent: descent } = font;
  if (![ascentAboveTop, ascent, descent].every(Number.isFinite)) return fallback;
  return (pitch - ascent - descent) / 2 + ascentAboveTop;
}

export function renderTextFigure(ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue, selected = false): void {
  const point = figure.points[0];
  if (!point) return;
  const row = strokeRow(figure.widthIndex);
  const size = figure.fontSize || row.font_size;
  const dpr = typeof devicePixelRatio === 'number' ? devicePixelRatio : 1;
  const height = figure.height ?? 0;
  // The gradient lives in the block's own translated and scaled space.
  const colour: Paint = isRainbowIndex(figure.colorIndex)
    ? linearRainbowGradient(ctx, [0, 0], [0, height], figure.rainbowColorDeg, onHue, RAINBOW_HUE_PER_PX, figure.rainbowSpeed)
    : figureColor(figure);
  const scale = figure.scale ?? 1;

  clearShadow(ctx);
  applyWhiteShadow(ctx, figure.colorIndex);
  ctx.save();
  ctx.translate(point[0], point[1]);
  ctx.scale(scale, scale);
  ctx.textBaseline = 'top';
  ctx.font = textFont(figure);
  ctx.fillStyle = colour;
  ctx.strokeStyle = colour;
  ctx.setLineDash([]);
  roundStroke(ctx);
  const pitch = 1.25 * size;
  const yOffset = lineTopToBaseline(ctx, pitch, dpr > 1 ? row.font_y_offset_compensation_retina : row.font_y_offset_compensation);
  const lines = (figure.text ?? '').split('\n');
  lines.forEach((line, i) => {
    const y = i * pitch + yOffset;
    ctx.fillText(line, 0, y);
    if (figure.underline || figure.strikethrough) {
      const width = ctx.measureText(line).width;
      if (figure.underline) decorate(ctx, y + 1.1 * size, width, 0.05 * size);
      if (figure.strikethrough) decorate(ctx, y + 0.5 * size, width, 0.05 * size);
    }
  });
  ctx.restore();
  clearShadow(ctx);
  if (selected) renderSelectionMarks(ctx, figure);
}
