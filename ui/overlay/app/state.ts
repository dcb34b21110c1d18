// The whole state of the drawing overlay in one plain record. The figure
// lists are replaced (never edited) whenever their membership or order
// changes, so the canvas sees a new list; the figures inside them are edited
// in place where that is how the drawing works (moves, resizes, nudges,
// colour and width changes).
import type {
  ActiveFigureInfo,
  ArrowSettings,
  EraserFigure,
  Figure,
  HistoryEntry,
  LaserFigure,
  LineStyle,
  RainbowSettings,
  Ripple,
  ShapeSettings,
  TextEditorContainer,
  TextSettings,
  Tool,
  XY,
} from '../figures';

export type ToolbarOrientation = 'horizontal' | 'vertical' | 'panel' | 'wheel';

/** The six key bindings the overlay answers, as texts of the settings. */
export interface Accelerators {
  toolbar: string;
  whiteboard: string;
  drawings: string;
  clearDesk: string;
  openSettings: string;
  orientation: string;
}

export interface UpdateNotice {
  currentVersion?: string;
  latestVersion: string;
  downloadUrl?: string;
}

export interface OverlayState {
  // ---- drawings
  allFigures: Figure[];
  allLaserFigures: LaserFigure[];
  allEraserFigures: EraserFigure[];
  rippleEffects: Ripple[];
  activeFigureInfo: ActiveFigureInfo | null;
  textEditorContainer: TextEditorContainer | null;
  /** Counts editor openings, so a late blur of a closed editor is recognised. */
  editorSession: number;
  undoStack: HistoryEntry[];
  redoStack: HistoryEntry[];
  clipboard: Figure | null;
  lastPasteTime: number;
  lastEscapeTime: number;
  /** The figure, laser stroke or eraser trail the current press is drawing. */
  drawingId: number | null;
  isDrawing: boolean;
  shiftHeld: boolean;
  cursorType: 'crosshair' | 'move';
  pointer: XY;
  sizeBadge: string | null;

  // ---- tool and style values
  tool: Tool;
  colorIndex: number;
  widthIndex: number;
  customWidth: number;
  maxStrokeWidth: number;
  defaultFigure: Tool;
  textSettings: TextSettings;
  arrowSettings: ArrowSettings;
  shapeSettings: ShapeSettings;
  lineStyle: LineStyle;
  rainbowSettings: RainbowSettings;

  // ---- what is shown, and how
  showToolbar: boolean;
  showWhiteboard: boolean;
  showDrawings: boolean;
  showDrawingBorder: boolean;
  hiddenForScreenshot: boolean;
  toolbarPosition: XY;
  customColors: Record<string, string>;
  theme: string;
  language: string;
  systemLocale: string;
  appScale: number;
  toolbarItems: Record<string, unknown>;
  whiteboardStyle: string;
  whiteboardBackgroundColor: string;
  whiteboardPatternColor: string;
  whiteboardPatternStyle: string;
  toolbarBackgroundColor: string;
  toolbarOrientation: string;
  magneticBorder: boolean;
  accelerators: Accelerators;
  updateNotice: UpdateNotice | null;
}

export type OverlayPatch = Partial<OverlayState>;

/** The selected figure, when the selection names one that is still drawn. */
export function selectedFigure(state: Pick<OverlayState, 'activeFigureInfo' | 'allFigures'>): Figure | undefined {
  const id = state.activeFigureInfo?.id;
  return id === undefined ? undefined : state.allFigures.find((f) => f.id === id);
}

/** A stroke is being drawn, or the selection is being dragged or resized. */
export function isManipulating(state: Pick<OverlayState, 'isDrawing' | 'activeFigureInfo'>): boolean {
  return state.isDrawing || Boolean(state.activeFigureInfo?.dragging || state.activeFigureInfo?.resizing);
}
