// The stroke width the toolbar shows and the values of its slider and presets.
import { DEFAULT_MAX_STROKE_WIDTH, MIN_STROKE_WIDTH, STROKE_WIDTHS } from '../figures';
import { STROKE_PRESETS } from './catalogue';

const FALLBACK_WIDTH = 12;

export function currentStrokeWidth(customWidth: number | null | undefined, activeWidthIndex: number): number {
  if (typeof customWidth === 'number' && Number.isFinite(customWidth)) return customWidth;
  return STROKE_WIDTHS[activeWidthIndex]?.pen_width ?? FALLBACK_WIDTH;
}

export function effectiveMaxStrokeWidth(maxStrokeWidth: number | null | undefined): number {
  return typeof maxStrokeWidth === 'number' && Number.isFinite(maxStrokeWidth) ? maxStrokeWidth : DEFAULT_MAX_STROKE_WIDTH;
}

/** Percent of the track filled up to the thumb, for `--stroke-fill`. */
export function strokeFillPercent(width: number, maxStrokeWidth: number): number {
  const percent = ((width - MIN_STROKE_WIDTH) / Math.max(1, maxStrokeWidth - MIN_STROKE_WIDTH)) * 100;
  return Math.min(100, Math.max(0, percent));
}

export function shownPresets(maxStrokeWidth: number): number[] {
  return STROKE_PRESETS.filter((preset) => preset <= maxStrokeWidth);
}

/** The preset nearest to the width; the smaller one on a tie. */
export function activePreset(width: number, presets: readonly number[]): number | null {
  let best: number | null = null;
  for (const preset of presets) {
    if (best === null || Math.abs(preset - width) < Math.abs(best - width)) best = preset;
  }
  return best;
}

export function presetBarHeight(preset: number): number {
  return Math.min(13, Math.max(2, Math.round(preset * 0.42)));
}
