// Everything the toolbar is handed: the state it shows and the operations
// its controls call.
import type { OverlayActions } from './actions';
import { isManipulating, selectedFigure, type OverlayState } from './state';
import type { ToolbarProps } from '../toolbar/types';

// The toolbar declares what it takes; the App fills it from its state.
export type { ToolbarProps };

// One snap handler per overlay, so the toolbar's properties stay equal
// between renders that change nothing it shows (every pointer move while
// drawing), and the toolbar is not rendered again for them.
const snapHandlers = new WeakMap<OverlayActions, ToolbarProps['onPersistMagneticSnap']>();

function snapHandler(actions: OverlayActions): ToolbarProps['onPersistMagneticSnap'] {
  let handler = snapHandlers.get(actions);
  if (!handler) {
    handler = (position, orientation) => void actions.persistMagneticSnap(position, orientation);
    snapHandlers.set(actions, handler);
  }
  return handler;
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
    onPersistMagneticSnap: snapHandler(actions),
  };
}
