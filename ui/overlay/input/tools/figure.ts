// Pens, highlighters and the four shapes: a press starts a figure at the top
// of the z-order, moves extend it, the release records it. The figure is
// found by its id, never as "the last figure": something else (a text
// committed by the editor's blur) may land on top while the stroke runs.
import { paletteColors } from '../../../shared/palette';
import {
  MIN_FIGURE_LENGTH,
  figureRatio,
  isShapeTool,
  lockRatio,
  pointDistance,
  snapAngle,
  type Figure,
  type FigureType,
  type XY,
} from '../../figures';
import { pushUndo } from '../../history/history';
import { newId, type PointerHost, type ToolHandler } from './tool';

const HIGHLIGHTER_COLOURS = 6;

function drawnFigure(host: PointerHost): Figure | undefined {
  const s = host.get();
  if (s.drawingId === null) return undefined;
  // Nearly always the top figure: look from the top down.
  const figures = s.allFigures;
  for (let i = figures.length - 1; i >= 0; i--) if (figures[i].id === s.drawingId) return figures[i];
  return undefined;
}

function startFigure(host: PointerHost, type: FigureType, p: XY): void {
  const s = host.get();
  let colorIndex = s.colorIndex;
  // A highlighter has no rainbow; it takes one of the plain colours instead.
  if (type === 'highlighter' && colorIndex === 0) colorIndex = Math.floor(host.random() * HIGHLIGHTER_COLOURS) + 1;
  const figure: Figure = {
    id: newId(host),
    type,
    colorIndex,
    ...paletteColors(colorIndex),
    widthIndex: s.widthIndex,
    strokeWidth: s.customWidth,
    points: [[p.x, p.y]],
    rainbowColorDeg: host.hue(),
    rainbowSpeed: s.rainbowSettings.speed ?? 1,
    ratio: 1,
  };
  if (isShapeTool(type)) {
    figure.points.push([p.x, p.y]);
    figure.lineStyle = s.lineStyle;
    if (type === 'arrow') figure.arrowSettings = { ...s.arrowSettings };
    if (type === 'rectangle' || type === 'oval') figure.shapeSettings = { ...s.shapeSettings };
  }
  host.update({ allFigures: [...s.allFigures, figure], isDrawing: true, drawingId: figure.id });
}

function record(host: PointerHost, figure: Figure): void {
  host.update((s) => pushUndo(s, { type: 'add', figures: [figure] }));
}

export function freehandTool(type: 'pen' | 'highlighter'): ToolHandler {
  return {
    press: (host, p) => startFigure(host, type, p),
    move(host, p) {
      const figure = drawnFigure(host);
      if (!figure) return false;
      figure.points.push([p.x, p.y]);
      return true;
    },
    release(host) {
      const figure = drawnFigure(host);
      if (figure) record(host, figure);
    },
  };
}

export function shapeTool(type: 'line' | 'arrow' | 'rectangle' | 'oval'): ToolHandler {
  const boxed = type === 'rectangle' || type === 'oval';
  return {
    press: (host, p) => startFigure(host, type, p),
    move(host, p) {
      const figure = drawnFigure(host);
      if (!figure) return false;
      const [x0, y0] = figure.points[0];
      let end = p;
      if (host.get().shiftHeld) end = boxed ? lockRatio(x0, y0, p.x, p.y, figure.ratio ?? 1) : snapAngle(x0, y0, p.x, p.y);
      figure.points[1] = [end.x, end.y];
      return true;
    },
    release(host, p) {
      const figure = drawnFigure(host);
      if (!figure) return;
      if (boxed) figure.ratio = figureRatio(figure);
      if (pointDistance(figure.points[0], [p.x, p.y]) < MIN_FIGURE_LENGTH) {
        host.update((s) => ({ allFigures: s.allFigures.filter((f) => f !== figure) }));
        return;
      }
      record(host, figure);
    },
  };
}
