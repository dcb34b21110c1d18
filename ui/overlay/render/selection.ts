import { SELECTION_PADDING, pointsBounds, type Figure, type Point } from '../figures';
import { renderShapeContrast } from './shapes';
import { SELECTION_COLOR, clearShadow, roundStroke } from './style';

export function renderHandle(ctx: CanvasRenderingContext2D, [x, y]: Point): void {
  for (const [radius, colour] of [[9, '#DDD'], [8, '#FFF'], [6, SELECTION_COLOR]] as const) {
    ctx.beginPath();
    ctx.arc(x, y, radius, 0, 2 * Math.PI);
    ctx.fillStyle = colour;
    ctx.fill();
  }
}

function outlineBox(ctx: CanvasRenderingContext2D, x0: number, y0: number, x1: number, y1: number): Point[] {
  ctx.strokeStyle = SELECTION_COLOR;
  ctx.lineWidth = 1;
  roundStroke(ctx);
  ctx.setLineDash([]);
  ctx.beginPath();
  ctx.rect(x0, y0, x1 - x0, y1 - y0);
  ctx.stroke();
  return [[x0, y0], [x1, y0], [x1, y1], [x0, y1]];
}

type Marks = (ctx: CanvasRenderingContext2D, figure: Figure) => Point[];

const P = SELECTION_PADDING;

const boxedPoints: Marks = (ctx, figure) => {
  if (figure.points.length === 0) return [];
  const [minX, minY, maxX, maxY] = pointsBounds(figure.points);
  return outlineBox(ctx, minX - P, minY - P, maxX + P, maxY + P);
};

const endPoints: Marks = (_ctx, figure) => figure.points.slice(0, 2);

const redrawnLine: Marks = (ctx, figure) => {
  renderShapeContrast(ctx, figure);
  return figure.points.slice(0, 2);
};

const redrawnShape: Marks = (ctx, figure) => {
  renderShapeContrast(ctx, figure);
  const [a, b] = figure.points;
  return a && b ? [a, b, [a[0], b[1]], [b[0], a[1]]] : [];
};

const textBox: Marks = (ctx, figure) => {
  const point = figure.points[0];
  if (!point) return [];
  const scale = figure.scale ?? 1;
  const [x, y] = point;
  return outlineBox(ctx, x - P, y - P, x + (figure.width ?? 0) * scale + P, y + (figure.height ?? 0) * scale + P);
};

const MARKS: Record<Figure['type'], Marks> = {
  pen: boxedPoints,
  highlighter: boxedPoints,
  arrow: endPoints,
  line: redrawnLine,
  rectangle: redrawnShape,
  oval: redrawnShape,
  text: textBox,
};

export function renderSelectionMarks(ctx: CanvasRenderingContext2D, figure: Figure): void {
  const marks = MARKS[figure.type];
  if (!marks) return;
  clearShadow(ctx);
  for (const handle of marks(ctx, figure)) renderHandle(ctx, handle);
}
