// The overlay's records. They live in page memory only and are plain data:
// the canvas, the pointer code and the history all share the same objects.

export type Point = [number, number];
export interface XY {
  x: number;
  y: number;
}

export type FigureType = 'pen' | 'highlighter' | 'line' | 'arrow' | 'rectangle' | 'oval' | 'text';
export type LineStyle = 'solid' | 'dashed' | 'dotted';
export type ArrowHeadType = 'arrow' | 'triangle' | 'circle' | 'diamond';

export interface ArrowSettings {
  doubleHead: boolean;
  headType: ArrowHeadType;
}

export interface ShapeSettings {
  hasFill: boolean;
  /** Percent. */
  fillOpacity: number;
}

export interface TextSettings {
  fontFamily: string;
  fontSize: number;
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strikethrough: boolean;
}

export interface RainbowSettings {
  speed: number;
}

export interface Figure {
  id: number;
  type: FigureType;
  colorIndex: number;
  color?: string;
  highlighterColor?: string;
  widthIndex: number;
  strokeWidth?: number;
  points: Point[];
  rainbowColorDeg: number;
  rainbowSpeed?: number;
  ratio?: number;
  lineStyle?: LineStyle;
  arrowSettings?: Partial<ArrowSettings>;
  shapeSettings?: Partial<ShapeSettings>;
  text?: string;
  scale?: number;
  width?: number;
  height?: number;
  fontFamily?: string;
  fontSize?: number;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  strikethrough?: boolean;
}

export interface LaserFigure {
  id: number;
  type: 'laser';
  colorIndex: number;
  color?: string;
  highlighterColor?: string;
  widthIndex: number;
  points: Point[];
  rainbowColorDeg: number;
  rainbowSpeed?: number;
}

export interface EraserFigure {
  id: number;
  type: 'eraser';
  widthIndex: number;
  points: Point[];
}

export interface Ripple {
  id: number;
  points: Point;
}

export interface HistoryEntry {
  type: 'add' | 'remove';
  figures: Figure[];
}

export type ShapeHandle = 'pointA' | 'pointB' | 'pointC' | 'pointD';
export type TextHandle = 'pointAScale' | 'pointBScale' | 'pointCScale' | 'pointDScale';
export type ResizeHandle = ShapeHandle | TextHandle;

export interface ActiveFigureInfo {
  id: number;
  dragging?: boolean;
  resizing?: boolean;
  resizingDotName?: ResizeHandle;
  x?: number;
  y?: number;
}

export interface TextEditorContainer extends TextSettings {
  isActive: boolean;
  startAt: Point;
  colorIndex: number;
  widthIndex: number;
  rainbowColorDeg: number;
  rainbowSpeed?: number;
  text: string;
  scale: number;
}
