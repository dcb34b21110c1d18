// The style values the toolbar and the keyboard set. Each setter makes its
// value current and passes it to the selected figure: colours and widths in
// place, the other styles by replacing the record with a changed copy. A
// copy is made only when a value really changes; a needless copy would cut
// the figure off from its own history entry.
import { HIGHLIGHTER_ALPHA, paletteColors, setCustomColor } from '../../shared/palette';
import {
  clampStrokeWidth,
  isShapeTool,
  isTool,
  nearestWidthIndex,
  penWidthFor,
  type ArrowSettings,
  type Figure,
  type LineStyle,
  type RainbowSettings,
  type ShapeSettings,
  type TextSettings,
} from '../figures';
import { selectedFigure, type OverlayPatch, type OverlayState } from './state';

export type MeasureText = (text: string, widthIndex: number, options: { fontSize?: number; fontFamily?: string }) => [number, number];

/** The list handed on anew, so the canvas redraws a figure changed in place. */
const redrawn = (state: OverlayState): OverlayPatch => ({ allFigures: [...state.allFigures] });

function replaceSelected(state: OverlayState, copy: Figure): OverlayPatch {
  return { allFigures: state.allFigures.map((f) => (f.id === copy.id ? copy : f)) };
}

function differs<T extends object>(base: T | undefined, over: Partial<T>): boolean {
  return Object.keys(over).some((key) => !Object.is((base as Record<string, unknown> | undefined)?.[key], (over as Record<string, unknown>)[key]));
}

export function setColor(state: OverlayState, index: number): OverlayPatch {
  const patch: OverlayPatch = { colorIndex: index };
  const figure = selectedFigure(state);
  if (figure) {
    const { color, highlighterColor } = paletteColors(index);
    Object.assign(figure, { colorIndex: index, color, highlighterColor });
    Object.assign(patch, redrawn(state));
  }
  return patch;
}

/** Also changes the palette entry; the caller saves the returned map at once. */
export function setCustomColorValue(state: OverlayState, index: number, colour: string): OverlayPatch {
  setCustomColor(index, colour);
  const patch: OverlayPatch = { customColors: { ...state.customColors, [String(index)]: colour }, colorIndex: index };
  const figure = selectedFigure(state);
  if (figure) {
    Object.assign(figure, { colorIndex: index, color: colour, highlighterColor: colour + HIGHLIGHTER_ALPHA });
    Object.assign(patch, redrawn(state));
  }
  return patch;
}

export function setWidthPreset(state: OverlayState, index: number, measure: MeasureText): OverlayPatch {
  const width = clampStrokeWidth(penWidthFor(index), state.maxStrokeWidth);
  const patch: OverlayPatch = { widthIndex: index, customWidth: width };
  const figure = selectedFigure(state);
  if (figure) {
    figure.widthIndex = index;
    if (figure.type === 'text') {
      const [w, h] = measure(figure.text ?? '', index, { fontSize: figure.fontSize, fontFamily: figure.fontFamily });
      Object.assign(figure, { width: w, height: h, scale: 1 });
    } else {
      figure.strokeWidth = width;
    }
    Object.assign(patch, redrawn(state));
  }
  return patch;
}

export function setCustomWidth(state: OverlayState, value: unknown): OverlayPatch {
  const width = clampStrokeWidth(value, state.maxStrokeWidth);
  const index = nearestWidthIndex(width);
  const patch: OverlayPatch = { widthIndex: index, customWidth: width };
  const figure = selectedFigure(state);
  if (figure && figure.type !== 'text') {
    Object.assign(figure, { widthIndex: index, strokeWidth: width });
    Object.assign(patch, redrawn(state));
  }
  return patch;
}

export function setTool(state: OverlayState, tool: unknown): OverlayPatch | null {
  if (!isTool(tool) || tool === state.tool) return null;
  const patch: OverlayPatch = { tool, activeFigureInfo: null };
  // The rainbow is not a text colour.
  if (tool === 'text' && state.colorIndex === 0) patch.colorIndex = 1;
  if (isShapeTool(tool)) patch.defaultFigure = tool;
  return patch;
}

export function setArrowSettings(state: OverlayState, record: Partial<ArrowSettings>): OverlayPatch {
  const patch: OverlayPatch = { arrowSettings: { ...state.arrowSettings, ...record } };
  const figure = selectedFigure(state);
  if (figure?.type === 'arrow' && differs(figure.arrowSettings, record)) {
    Object.assign(patch, replaceSelected(state, { ...figure, arrowSettings: { ...figure.arrowSettings, ...record } }));
  }
  return patch;
}

export function setShapeSettings(state: OverlayState, record: Partial<ShapeSettings>): OverlayPatch {
  const patch: OverlayPatch = { shapeSettings: { ...state.shapeSettings, ...record } };
  const figure = selectedFigure(state);
  if ((figure?.type === 'rectangle' || figure?.type === 'oval') && differs(figure.shapeSettings, record)) {
    Object.assign(patch, replaceSelected(state, { ...figure, shapeSettings: { ...figure.shapeSettings, ...record } }));
  }
  return patch;
}

const STYLED_LINES: ReadonlySet<Figure['type']> = new Set(['line', 'arrow', 'rectangle', 'oval']);

export function setLineStyle(state: OverlayState, lineStyle: LineStyle): OverlayPatch {
  const patch: OverlayPatch = { lineStyle };
  const figure = selectedFigure(state);
  if (figure && STYLED_LINES.has(figure.type) && figure.lineStyle !== lineStyle) {
    Object.assign(patch, replaceSelected(state, { ...figure, lineStyle }));
  }
  return patch;
}

export function setTextSettings(state: OverlayState, record: Partial<TextSettings>, measure: MeasureText): OverlayPatch {
  const patch: OverlayPatch = { textSettings: { ...state.textSettings, ...record } };
  const figure = selectedFigure(state);
  if (figure?.type === 'text' && differs(figure, record)) {
    const copy: Figure = { ...figure, ...record };
    if (record.fontSize !== undefined || record.fontFamily !== undefined || record.bold || record.italic) {
      const [w, h] = measure(copy.text ?? '', copy.widthIndex, { fontSize: copy.fontSize, fontFamily: copy.fontFamily });
      copy.width = w;
      copy.height = h;
    }
    Object.assign(patch, replaceSelected(state, copy));
  }
  return patch;
}

export function setRainbowSettings(state: OverlayState, record: Partial<RainbowSettings>): OverlayPatch {
  return { rainbowSettings: { ...state.rainbowSettings, ...record } };
}
