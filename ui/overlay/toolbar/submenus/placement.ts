// Where a popover goes beside the item it opened from. Rectangles are
// on-screen; results are in the toolbar's own (unscaled) units, rounded to
// whole pixels, as the popover's `left`, `top` and `--arrow-offset`. The
// arrow is measured from the rounded edge, so it points at the item's centre.
import type { Orientation } from '../catalogue';

export const SUBMENU_MARGIN = 8;
const ARROW_INSET = 14;
const WHEEL_GAP = 10;
const WHEEL_SIDE_DEAD_ZONE = 12;

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface SubmenuPlacementInput {
  orientation: Orientation;
  toolbar: Box;
  anchor: Box;
  popover: Box;
  scale: number;
  windowWidth: number;
  windowHeight: number;
}

export interface SubmenuPosition {
  left?: number;
  top?: number;
  arrowOffset?: number;
  /** Wheel popovers: the corner radii that follow the disc, as `--wheel-arc-radius`. */
  arcRadius?: string;
}

const clampOr = (value: number, low: number, high: number): number => (high >= low ? Math.min(Math.max(value, low), high) : low);

function arrowAt(centre: number, start: number, extent: number): number {
  const offset = centre - start;
  return extent > 2 * ARROW_INSET ? Math.min(Math.max(offset, ARROW_INSET), extent - ARROW_INSET) : offset;
}

export function placeSubmenu(input: SubmenuPlacementInput): SubmenuPosition {
  const { toolbar, anchor, popover, windowWidth: W, windowHeight: H } = input;
  const s = input.scale > 0 ? input.scale : 1;
  const pw = popover.width / s;
  const ph = popover.height / s;
  const leftBounds = [(SUBMENU_MARGIN - toolbar.left) / s, (W - SUBMENU_MARGIN - toolbar.left) / s - pw] as const;
  const topBounds = [(SUBMENU_MARGIN - toolbar.top) / s, (H - SUBMENU_MARGIN - toolbar.top) / s - ph] as const;
  const anchorX = (anchor.left + anchor.width / 2 - toolbar.left) / s;
  const anchorY = (anchor.top + anchor.height / 2 - toolbar.top) / s;
  let result: SubmenuPosition;

  switch (input.orientation) {
    case 'horizontal':
    case 'panel': {
      const left = Math.round(clampOr(anchorX - pw / 2, ...leftBounds));
      result = { left, arrowOffset: arrowAt(anchorX, left, pw) };
      if (input.orientation === 'panel') result.top = (anchor.top + anchor.height - toolbar.top) / s + SUBMENU_MARGIN;
      break;
    }
    case 'vertical': {
      const top = Math.round(clampOr(anchorY - ph / 2, ...topBounds));
      result = { top, arrowOffset: arrowAt(anchorY, top, ph) };
      break;
    }
    case 'wheel': {
      const tw = toolbar.width / s;
      const th = toolbar.height / s;
      const r = Math.min(tw, th) / 2;
      const fromCentre = anchorX - tw / 2;
      const spaceRight = W - (toolbar.left + toolbar.width);
      const right = fromCentre >= WHEEL_SIDE_DEAD_ZONE ? true : fromCentre <= -WHEEL_SIDE_DEAD_ZONE ? false : spaceRight >= toolbar.left;
      const top = clampOr(anchorY - ph / 2, ...topBounds);
      const line = th / 2;
      const d = top <= line && line <= top + ph ? 0 : Math.min(Math.abs(top - line), Math.abs(top + ph - line));
      const halfChord = Math.sqrt(Math.max(0, r * r - d * d));
      const ideal = right ? tw / 2 + halfChord + WHEEL_GAP : tw / 2 - halfChord - WHEEL_GAP - pw;
      result = {
        left: clampOr(ideal, ...leftBounds),
        top,
        arcRadius: right ? '22px 120px 120px 22px' : '120px 22px 22px 120px',
      };
      break;
    }
  }
  const rounded: SubmenuPosition = {};
  if (result.left !== undefined) rounded.left = Math.round(result.left);
  if (result.top !== undefined) rounded.top = Math.round(result.top);
  if (result.arrowOffset !== undefined) rounded.arrowOffset = Math.round(result.arrowOffset);
  if (result.arcRadius !== undefined) rounded.arcRadius = result.arcRadius;
  return rounded;
}

export function samePosition(a: SubmenuPosition | undefined, b: SubmenuPosition): boolean {
  return !!a && a.left === b.left && a.top === b.top && a.arrowOffset === b.arrowOffset && a.arcRadius === b.arcRadius;
}
