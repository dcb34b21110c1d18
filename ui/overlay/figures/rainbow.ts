import { hueColor } from '../../shared/palette';

export { hueColor };
import { RAINBOW_HUE_PER_PX } from './constants';
import { pointDistance } from './geometry';
import type { Point } from './types';

/** [hue advance over the segment, colour stops one degree apart] */
export function rainbowStops(p1: Point, p2: Point, hue: number, factor: number = RAINBOW_HUE_PER_PX): [number, string[]] {
  let d = pointDistance(p1, p2) * factor;
  if (!Number.isFinite(d)) d = 0;
  const n = Math.round(d);
  const stops: string[] = [];
  for (let k = 0; k <= n; k++) stops.push(hueColor(hue + k));
  if (n === 0) stops.push(stops[0]);
  return [d, stops];
}
