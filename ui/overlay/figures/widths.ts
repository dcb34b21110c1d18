import { APP_SCALE_STEPS, DEFAULT_MAX_STROKE_WIDTH, MIN_STROKE_WIDTH, STROKE_WIDTHS, strokeRow } from './constants';

export function penWidthFor(index: number): number {
  return strokeRow(index).pen_width;
}

export function clampStrokeWidth(value: unknown, max: number = DEFAULT_MAX_STROKE_WIDTH): number {
  const n = Number(value);
  if (Number.isNaN(n)) return penWidthFor(1);
  return Math.min(Math.max(Math.round(n), MIN_STROKE_WIDTH), max);
}

export function nearestWidthIndex(width: number): number {
  let best = 0;
  for (let i = 1; i < STROKE_WIDTHS.length; i++) {
    if (Math.abs(STROKE_WIDTHS[i].pen_width - width) < Math.abs(STROKE_WIDTHS[best].pen_width - width)) best = i;
  }
  return best;
}

export function snapAppScale(value: unknown): number {
  const n = Number(value);
  if (Number.isNaN(n)) return 100;
  let best = APP_SCALE_STEPS[0];
  for (const step of APP_SCALE_STEPS) {
    if (Math.abs(step - n) < Math.abs(best - n)) best = step;
  }
  return best;
}
