// Everything the toolbar is handed: the state it shows and the operations
// its controls call.
import type { ArrowSettings, Figure, LineStyle, RainbowSettings, ShapeSettings, TextSettings, Tool, XY } from '../figures';
import type { OverlayActions } from './actions';
import { isManipulating, selectedFigure, type OverlayState } from './state';

export interface ToolbarProps {
  position: XY;
  setPosition(position: XY): void;
  scale: number;
  lastActiveFigure: Tool;
  activeTool: Tool;
  activeColorIndex: number;
  activeWidthIndex: number;
  customWidth: number;
  maxStrokeWidth: number;
  textSettings: TextSettings;
  customColors: Record<string, string>;
  toolbarItems: Record<string, unknown>;
  toolbarBackgroundColor: string;
  orientation: string;
  magneticBorder: boolean;
  theme: string;
  language: string;
  systemLocale: string;
  showWhiteboard: boolean;
  canUndo: boolean;
  canRedo: boolean;
  isTextSelected: boolean;
  isDrawing: boolean;
  activeFigure: Figure | undefined;
  arrowSettings: ArrowSettings;
  shapeSettings: ShapeSettings;
  lineStyle: LineStyle;
  rainbowSettings: RainbowSettings;
  handleChangeTool(tool: string): void;
  handleChangeColor(index: number): void;
  handleChangeCustomColor(index: number, colour: string): void;
  handleChangeWidth(index: number): void;
  handleChangeCustomWidth(width: number): void;
  handleChangeTextSettings(record: Partial<TextSettings>): void;
  handleChangeArrowSettings(record: Partial<ArrowSettings>): void;
  handleChangeShapeSettings(record: Partial<ShapeSettings>): void;
  handleChangeLineStyle(lineStyle: LineStyle): void;
  handleChangeRainbowSettings(record: Partial<RainbowSettings>): void;
  handleReset(): void;
  handleUndo(): void;
  handleRedo(): void;
  handleToggleWhiteboard(): void;
  invokeOpenSettings(): void;
  invokeScreenshot(): void;
  invokeHideApp(): void;
  handleCloseToolBar(): void;
  onChangeOrientation(orientation: string): void;
  onPersistMagneticSnap(position: XY, orientation: string): void;
}

export function toolbarProps(state: OverlayState, actions: OverlayActions): ToolbarProps {
  const activeFigure = selectedFigure(state);
  return {
    position: state.toolbarPosition,
    setPosition: actions.setPosition,
    scale: state.appScale / 100,
    lastActiveFigure: state.defaultFigure,
    activeTool: state.tool,
    activeColorIndex: state.colorIndex,
    activeWidthIndex: state.widthIndex,
    customWidth: state.customWidth,
    maxStrokeWidth: state.maxStrokeWidth,
    textSettings: state.textSettings,
    customColors: state.customColors,
    toolbarItems: state.toolbarItems,
    toolbarBackgroundColor: state.toolbarBackgroundColor,
    orientation: state.toolbarOrientation,
    magneticBorder: state.magneticBorder,
    theme: state.theme,
    language: state.language,
    systemLocale: state.systemLocale,
    showWhiteboard: state.showWhiteboard,
    canUndo: state.undoStack.length > 0,
    canRedo: state.redoStack.length > 0,
    isTextSelected: activeFigure?.type === 'text',
    isDrawing: isManipulating(state),
    activeFigure,
    arrowSettings: state.arrowSettings,
    shapeSettings: state.shapeSettings,
    lineStyle: state.lineStyle,
    rainbowSettings: state.rainbowSettings,
    handleChangeTool: actions.changeTool,
    handleChangeColor: actions.changeColor,
    handleChangeCustomColor: actions.changeCustomColor,
    handleChangeWidth: actions.changeWidth,
    handleChangeCustomWidth: actions.changeCustomWidth,
    handleChangeTextSettings: actions.changeTextSettings,
    handleChangeArrowSettings: actions.changeArrowSettings,
    handleChangeShapeSettings: actions.changeShapeSettings,
    handleChangeLineStyle: actions.changeLineStyle,
    handleChangeRainbowSettings: actions.changeRainbowSettings,
    handleReset: actions.clear,
    handleUndo: actions.undo,
    handleRedo: actions.redo,
    handleToggleWhiteboard: actions.toggleWhiteboard,
    invokeOpenSettings: actions.openSettings,
    invokeScreenshot: actions.takeScreenshot,
    invokeHideApp: actions.hideApp,
    handleCloseToolBar: actions.quitApp,
    onChangeOrientation: actions.changeOrientation,
    onPersistMagneticSnap: (position, orientation) => void actions.persistMagneticSnap(position, orientation),
  };
}
