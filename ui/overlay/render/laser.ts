import { isRainbowIndex } from '../../shared/palette';
import { strokeRow, type EraserFigure, type LaserFigure } from '../figures';
import { linearRainbowGradient, type OnHue } from './gradients';
import { outlinePath } from './outlineCache';
import { ERASER_TRAIL_COLOR } from '../figures';
import { laserColors, type Paint } from './style';

const TAPERED = { simulatePressure: false, start: { taper: true, cap: true } } as const;

// Live strokes change on every frame (points come and expire), so their
// outlines are never cached.
export function renderLaser(ctx: CanvasRenderingContext2D, laser: LaserFigure, onHue: OnHue): void {
  if (laser.points.length === 0) return;
  const [inner, outer] = strokeRow(laser.widthIndex).laser_width;
  const colours = laserColors(laser, laser.rainbowColorDeg);
  const first = laser.points[0];
  const last = laser.points[laser.points.length - 1];
  const outerPaint: Paint =
    isRainbowIndex(laser.colorIndex) && laser.points.length > 1
      ? linearRainbowGradient(ctx, first, last, laser.rainbowColorDeg, onHue, 0.5, laser.rainbowSpeed)
      : colours.outer;
  ctx.shadowColor = colours.shadow;
  ctx.shadowBlur = 10;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = 0;
  ctx.fillStyle = outerPaint;
  ctx.fill(outlinePath(laser.points, { ...TAPERED, size: outer }));
  ctx.fillStyle = colours.inner;
  ctx.fill(outlinePath(laser.points, { ...TAPERED, size: inner }));
  ctx.shadowBlur = 0;
  ctx.shadowColor = 'transparent';
}

export function renderEraserTrail(ctx: CanvasRenderingContext2D, trail: EraserFigure): void {
  if (trail.points.length === 0) return;
  ctx.shadowColor = 'transparent';
  ctx.shadowBlur = 10;
  ctx.fillStyle = ERASER_TRAIL_COLOR;
  ctx.fill(outlinePath(trail.points, { ...TAPERED, size: strokeRow(trail.widthIndex).figure_size }));
  ctx.shadowBlur = 0;
}
