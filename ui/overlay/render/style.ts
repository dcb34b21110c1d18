import { PALETTE, isRainbowIndex, isWhiteIndex } from '../../shared/palette';
import type { LineStyle } from '../figures';

export type Paint = string | CanvasGradient | CanvasPattern;

export const SELECTION_COLOR = '#34D399';
export const CONTRAST_COLOR = '#FFF';

/** The colour a figure was given, else the palette's colour of the moment. */
export function figureColor(record: { color?: string; colorIndex: number }): string {
  return record.color || PALETTE[record.colorIndex]?.color || PALETTE[1].color;
}

export function figureHighlighterColor(record: { highlighterColor?: string; colorIndex: number }): string {
  return record.highlighterColor || PALETTE[record.colorIndex]?.highlighterColor || PALETTE[1].highlighterColor;
}

// "#RGB" / "#RGBA" would turn into an invalid colour once two alpha digits
// are appended, and the canvas silently keeps its previous fill for an
// invalid one.
export function expandShortHex(colour: string): string {
  if (/^#[0-9a-f]{3,4}$/i.test(colour)) return '#' + [...colour.slice(1)].map((c) => c + c).join('');
  return colour;
}

export function withAlpha(colour: string, alphaHex: string): string {
  return expandShortHex(colour) + alphaHex;
}

function alphaDigits(opacity: number): string {
  const percent = Number.isFinite(opacity) ? Math.min(Math.max(opacity, 0), 100) : 50;
  return Math.round((percent / 100) * 255).toString(16).padStart(2, '0');
}

/** Fills the current path; the caller's state comes back unchanged. */
export function applyFill(ctx: CanvasRenderingContext2D, colour: Paint, opacity: number): void {
  ctx.save();
  clearShadow(ctx);
  if (typeof colour !== 'string') {
    ctx.globalAlpha = (Number.isFinite(opacity) ? Math.min(Math.max(opacity, 0), 100) : 50) / 100;
    ctx.fillStyle = colour;
  } else {
    const full = expandShortHex(colour);
    ctx.fillStyle = full.length === 9 ? full : full + alphaDigits(opacity);
  }
  ctx.fill();
  ctx.restore();
}

export function applyLineDash(ctx: CanvasRenderingContext2D, lineStyle: LineStyle | string | undefined, width: number): void {
  if (lineStyle === 'dashed') ctx.setLineDash([3 * width, 2 * width]);
  else if (lineStyle === 'dotted') ctx.setLineDash([0.1, 2 * width]);
  else ctx.setLineDash([]);
}

export function applyWhiteShadow(ctx: CanvasRenderingContext2D, colorIndex: number): void {
  if (!isWhiteIndex(colorIndex)) return;
  ctx.shadowColor = 'rgba(0, 0, 0, 0.5)';
  ctx.shadowBlur = 3;
  ctx.shadowOffsetX = 1;
  ctx.shadowOffsetY = 1;
}

export function clearShadow(ctx: CanvasRenderingContext2D): void {
  ctx.shadowColor = 'transparent';
  ctx.shadowBlur = 0;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = 0;
}

export function roundStroke(ctx: CanvasRenderingContext2D): void {
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
}

export interface LaserColors {
  shadow: string;
  outer: string;
  inner: string;
}

export function laserColors(laser: { color?: string; colorIndex: number }, hue: number): LaserColors {
  const h = Number.isFinite(hue) ? ((hue % 360) + 360) % 360 : 0;
  if (isRainbowIndex(laser.colorIndex)) {
    return { shadow: `hsl(${h}, 100%, 50%)`, outer: `hsla(${h}, 100%, 50%, 0.8)`, inner: '#FFF' };
  }
  if (isWhiteIndex(laser.colorIndex)) return { shadow: '#AAAAAA', outer: '#FFFFFFCC', inner: '#FFF' };
  const c = figureColor(laser);
  return { shadow: c, outer: withAlpha(c, 'CC'), inner: '#FFF' };
}
