// Moving and resizing the selected figure. Both change the figure in place:
// the history holds the same record, so an undo later brings it back as it
// looks now.
import { MIN_TEXT_SCALE, lockRatio, snapAngle, type Figure, type Point, type ResizeHandle, type XY } from '../figures';
import { handlesOf } from './hitTest';

export function moveFigure(figure: Figure, from: XY, to: XY): void {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  for (const point of figure.points) {
    point[0] += dx;
    point[1] += dy;
  }
}

export function nudgeFigure(figure: Figure, dx: number, dy: number): void {
  moveFigure(figure, { x: 0, y: 0 }, { x: dx, y: dy });
}

export interface ResizeTarget {
  x: number;
  y: number;
  isShiftPressed: boolean;
}

function oppositeCorner(handle: ResizeHandle, a: Point, b: Point): Point | undefined {
  switch (handle) {
    case 'pointA':
      return b;
    case 'pointB':
      return a;
    case 'pointC':
      return [b[0], a[1]];
    case 'pointD':
      return [a[0], b[1]];
    default:
      return undefined;
  }
}

function resizeTwoPoint(figure: Figure, handle: ResizeHandle, target: ResizeTarget): void {
  const [a, b] = figure.points;
  if (!a || !b) return;
  let { x, y } = target;
  if (target.isShiftPressed) {
    if (figure.type === 'line' || figure.type === 'arrow') {
      const other = handle === 'pointA' ? b : a;
      ({ x, y } = snapAngle(other[0], other[1], x, y));
    } else {
      const corner = oppositeCorner(handle, a, b);
      if (corner) ({ x, y } = lockRatio(corner[0], corner[1], x, y, figure.ratio ?? 1));
    }
  }
  switch (handle) {
    case 'pointA':
      a[0] = x;
      a[1] = y;
      break;
    case 'pointB':
      b[0] = x;
      b[1] = y;
      break;
    case 'pointC':
      a[0] = x;
      b[1] = y;
      break;
    case 'pointD':
      b[0] = x;
      a[1] = y;
      break;
    default:
      break;
  }
}

// The outward pointer offsets from a handle, as signs per axis.
const TEXT_HANDLE_DIRECTIONS: Partial<Record<ResizeHandle, [number, number]>> = {
  pointAScale: [-1, -1],
  pointBScale: [1, 1],
  pointCScale: [-1, 1],
  pointDScale: [1, -1],
};

function resizeText(figure: Figure, handle: ResizeHandle, target: ResizeTarget): void {
  const direction = TEXT_HANDLE_DIRECTIONS[handle];
  const centre = handlesOf(figure).find(([name]) => name === handle)?.[1];
  if (!direction || !centre) return;
  const w = figure.width ?? 0;
  const h = figure.height ?? 0;
  const s = figure.scale ?? 1;
  const share = (offset: number, size: number) => (size > 0 ? offset / size : 0);
  const growth = Math.max(share((target.x - centre[0]) * direction[0], w), share((target.y - centre[1]) * direction[1], h));
  const scale = Math.max(MIN_TEXT_SCALE, s + growth);
  const delta = scale - s;
  // The corner opposite the handle stays where it is.
  const point = figure.points[0];
  if (direction[0] < 0) point[0] -= w * delta;
  if (direction[1] < 0) point[1] -= h * delta;
  figure.scale = scale;
}

export function resizeFigure(figure: Figure, handle: ResizeHandle, target: ResizeTarget): void {
  if (figure.type === 'text') resizeText(figure, handle, target);
  else resizeTwoPoint(figure, handle, target);
}
