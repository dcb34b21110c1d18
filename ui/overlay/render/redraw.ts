import type { ActiveFigureInfo, EraserFigure, Figure, FigureType, LaserFigure } from '../figures';
import { renderArrow } from './arrow';
import type { OnHue } from './gradients';
import { renderEraserTrail, renderLaser } from './laser';
import { renderHighlighter, renderPen } from './pen';
import { renderSelectionMarks } from './selection';
import { renderLine, renderOval, renderRectangle } from './shapes';
import { renderTextFigure } from './text';

export type FigureRenderer = (ctx: CanvasRenderingContext2D, figure: Figure, onHue: OnHue) => void;

export const FIGURE_RENDERERS: Readonly<Record<FigureType, FigureRenderer>> = {
  pen: renderPen,
  highlighter: (ctx, figure) => renderHighlighter(ctx, figure),
  arrow: renderArrow,
  line: renderLine,
  rectangle: renderRectangle,
  oval: renderOval,
  text: (ctx, figure, onHue) => renderTextFigure(ctx, figure, onHue, false),
};

const ignoreHue: OnHue = () => {};

export function clearCanvas(ctx: CanvasRenderingContext2D): void {
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);
  ctx.restore();
}

/** Draws one figure and, when it is the selected one, its marks right after it. */
export function renderFigure(ctx: CanvasRenderingContext2D, figure: Figure, selected: boolean, onHue: OnHue): void {
  if (figure.type === 'text') {
    renderTextFigure(ctx, figure, onHue, selected);
    return;
  }
  const renderer = FIGURE_RENDERERS[figure.type];
  if (!renderer) return;
  renderer(ctx, figure, onHue);
  if (selected) renderSelectionMarks(ctx, figure);
}

export function renderLiveStrokes(
  ctx: CanvasRenderingContext2D,
  lasers: readonly LaserFigure[],
  trails: readonly EraserFigure[],
  onHue: OnHue,
): void {
  for (const laser of lasers) renderLaser(ctx, laser, onHue);
  for (const trail of trails) renderEraserTrail(ctx, trail);
}

/** The full redraw: figures in z-order with the selection's marks, then lasers, then eraser trails. */
export function redrawCanvas(
  ctx: CanvasRenderingContext2D,
  figures: readonly Figure[],
  lasers: readonly LaserFigure[],
  trails: readonly EraserFigure[],
  selection: ActiveFigureInfo | null | undefined,
  onHue: OnHue = ignoreHue,
): void {
  clearCanvas(ctx);
  const selectedId = selection?.id;
  for (const figure of figures) renderFigure(ctx, figure, figure.id === selectedId, onHue);
  renderLiveStrokes(ctx, lasers, trails, onHue);
}
