// What the App hands the toolbar: the state it shows and the operations its
// controls call. The App owns all of it; the toolbar keeps only its own
// passing state (open submenus, collapse flags, the drag).
import type { ArrowSettings, Figure, LineStyle, RainbowSettings, ShapeSettings, TextSettings, XY } from '../figures';

export interface ToolbarProps {
  position: XY;
  setPosition(position: XY): void;
  scale: number;
  lastActiveFigure?: string;
  activeTool: string;
  activeColorIndex: number;
  activeWidthIndex: number;
  customWidth?: number | null;
  maxStrokeWidth?: number;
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
  activeFigure?: Figure | null;
  arrowSettings: ArrowSettings;
  shapeSettings: ShapeSettings;
  lineStyle: LineStyle;
  rainbowSettings: RainbowSettings;
  // The handlers are named for what the App does; the tool is a text here
  // because the toolbar also passes ids the App must refuse.
  handleChangeTool(tool: string): void;
  handleChangeColor(index: number): void;
  handleChangeCustomColor(index: number, colour: string): void;
  handleChangeWidth?(index: number): void;
  handleChangeCustomWidth(width: number): void;
  // Popover controls pass whole records; a new selection passes what the figure has.
  handleChangeTextSettings(record: Partial<TextSettings>): void;
  handleChangeArrowSettings(record: Partial<ArrowSettings>): void;
  handleChangeShapeSettings(record: Partial<ShapeSettings>): void;
  handleChangeLineStyle(lineStyle: LineStyle): void;
  handleChangeRainbowSettings(record: RainbowSettings): void;
  handleReset(): void;
  handleUndo(): void;
  handleRedo(): void;
  handleToggleWhiteboard(): void;
  invokeOpenSettings(): void;
  invokeScreenshot(): void;
  invokeHideApp?(): void;
  handleCloseToolBar(): void;
  onChangeOrientation(orientation: string): void;
  onPersistMagneticSnap(position: XY, orientation: string): void;
}
