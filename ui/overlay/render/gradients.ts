import { hueColor } from '../../shared/palette';
import { RAINBOW_HUE_PER_PX, rainbowStops, type Point } from '../figures';

export type OnHue = (hue: number) => void;

const finite = (...values: number[]) => values.every(Number.isFinite);

// createLinearGradient and createConicGradient throw on non-finite
// arguments, and one throw would end every later redraw; such a figure gets
// its start colour instead.
export function linearRainbowGradient(
  ctx: CanvasRenderingContext2D,
  p1: Point,
  p2: Point,
  hue: number,
  onHue: OnHue,
  factor?: number,
  speed?: number,
): CanvasGradient | string {
  const f = (factor ?? RAINBOW_HUE_PER_PX) * (speed ?? 1);
  const [d, stops] = rainbowStops(p1, p2, hue, f);
  if (!finite(p1[0], p1[1], p2[0], p2[1], hue, d)) {
    onHue(Number.isFinite(hue) ? hue : 0);
    return hueColor(hue);
  }
  const gradient = ctx.createLinearGradient(p1[0], p1[1], p2[0], p2[1]);
  stops.forEach((stop, k) => gradient.addColorStop(k / (stops.length - 1), stop));
  onHue(hue + d);
  return gradient;
}

export function conicRainbowGradient(
  ctx: CanvasRenderingContext2D,
  p1: Point,
  p2: Point,
  hue: number,
  onHue: OnHue,
  speed?: number,
): CanvasGradient | string {
  const s = speed ?? 1;
  const cx = (p1[0] + p2[0]) / 2;
  const cy = (p1[1] + p2[1]) / 2;
  if (!finite(cx, cy, hue, s)) {
    onHue(Number.isFinite(hue) ? hue : 0);
    return hueColor(hue);
  }
  const gradient = ctx.createConicGradient((hue * Math.PI) / 180, cx, cy);
  for (let v = 0; v <= 6; v++) {
    gradient.addColorStop(v / 6, `hsl(${(((hue + v * 60 * s) % 360) + 360) % 360}, 70%, 60%)`);
  }
  onHue(hue + 30 * s);
  return gradient;
}
