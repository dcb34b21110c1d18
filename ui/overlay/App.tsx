// The overlay's root: holds the controller (state, operations, handlers),
// subscribes the native events, installs the window listeners and lays out
// the layers. Its properties are the settings object of the boot.
import { Suspense, lazy, memo, useCallback, useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { resolveUiLanguage } from '../i18n';
import { useTranslator } from '../i18n/useTranslator';
import { useElectronEvents } from '../shared/hooks/useElectronEvents';
import { DrawingCanvas } from './DrawingCanvas';
import { eventPoint, loadFigureFont, type XY } from './figures';
import { LayerBoundary } from './app/LayerBoundary';
import { startupMetric } from './app/boot';
import { createOverlayController } from './app/controller';
import type { SettingsPayload } from './app/settingsState';
import { isManipulating } from './app/state';
import { createFrameBatch } from './input/frameBatch';
import { takeEarlyKeys } from './keyboard/earlyKeys';
import { toolbarProps } from './app/toolbarProps';
import { Toolbar } from './toolbar/Toolbar';
import { CuteCursor, type FollowPointer } from './whiteboard/CuteCursor';
import { UpdateDialog } from './whiteboard/UpdateDialog';
import { DrawingBorder, Whiteboard } from './whiteboard/Whiteboard';

const loadTextEditor = () => import('./TextEditor');
const loadRippleEffect = () => import('./RippleEffect');
const TextEditor = lazy(loadTextEditor);
const RippleEffect = lazy(loadRippleEffect);

const SECONDARY_BUTTON = 2;
// Rendered again only when a property it shows changes, not for every
// pointer move of a stroke.
const StableToolbar = memo(Toolbar);

export function App(settings: SettingsPayload) {
  const [controller] = useState(() => createOverlayController(settings));
  const { store, actions, pointer } = controller;
  // The pointer position follows the mouse once a frame; keys and the wheel
  // read it, so they take the latest position first.
  const [pointerMoves] = useState(() =>
    createFrameBatch<XY>((points) => {
      const p = points[points.length - 1];
      actions.setPointer(p.x, p.y);
    }),
  );
  // A stroke's moves and the pointer's moves change nothing rendered here:
  // the canvas and the tool cursor follow them by themselves.
  const state = useSyncExternalStore(store.subscribe, store.getRendered);
  const followPointer = useCallback<FollowPointer>(
    (move) =>
      store.subscribe((next, previous) => {
        if (next.pointer !== previous.pointer) move(next.pointer);
      }),
    [store],
  );

  useElectronEvents(() => ({
    onResetScreen: actions.clear,
    onToggleToolbar: actions.toggleToolbar,
    onToggleWhiteboard: actions.toggleWhiteboard,
    onRefreshSettings: actions.refresh,
    onHideForScreenshot: actions.hideForScreenshot,
    onShowAfterScreenshot: actions.showAfterScreenshot,
    onUpdateAvailable: actions.updateAvailable,
  }));

  useEffect(() => {
    controller.start();
    const keyDown = (event: KeyboardEvent) => {
      pointerMoves.flush();
      controller.keyDown(event);
    };
    const keyUp = (event: KeyboardEvent) => controller.keyUp(event);
    const contextMenu = (event: Event) => event.preventDefault();
    const secondaryPress = (event: MouseEvent) => {
      if (event.button !== SECONDARY_BUTTON) return;
      event.preventDefault();
      event.stopImmediatePropagation();
    };
    const wheel = (event: WheelEvent) => {
      pointerMoves.flush();
      controller.wheel(event);
    };
    const focusLost = () => controller.focusLost();
    const visibility = () => {
      if (document.visibilityState === 'hidden') controller.focusLost();
    };
    window.addEventListener('keydown', keyDown);
    window.addEventListener('keyup', keyUp);
    window.addEventListener('contextmenu', contextMenu);
    window.addEventListener('mousedown', secondaryPress, true);
    window.addEventListener('wheel', wheel, { passive: false });
    window.addEventListener('blur', focusLost);
    document.addEventListener('visibilitychange', visibility);
    for (const event of takeEarlyKeys()) {
      if (!(event instanceof KeyboardEvent)) focusLost();
      else if (event.type === 'keydown') keyDown(event);
      else keyUp(event);
    }
    return () => {
      window.removeEventListener('keydown', keyDown);
      window.removeEventListener('keyup', keyUp);
      window.removeEventListener('contextmenu', contextMenu);
      window.removeEventListener('mousedown', secondaryPress, true);
      window.removeEventListener('wheel', wheel);
      window.removeEventListener('blur', focusLost);
      document.removeEventListener('visibilitychange', visibility);
      pointerMoves.cancel();
      controller.dispose();
    };
  }, [controller, pointerMoves]);

  useEffect(() => {
    startupMetric('renderer_application_mounted');
    // The default face of text figures is first needed by the first text.
    // Matching and fetching it take the page a few milliseconds; asked for
    // here, they come after the settings' answer and the App's first frame
    // rather than before them.
    void loadFigureFont();
  }, []);

  const wantsEditor = state.tool === 'text' || state.textEditorContainer !== null;
  const wantsRipples = state.tool === 'laser' || state.rippleEffects.length > 0;
  useEffect(() => {
    if (wantsEditor) void loadTextEditor();
  }, [wantsEditor]);
  useEffect(() => {
    if (wantsRipples) void loadRippleEffect();
  }, [wantsRipples]);

  const t = useTranslator(resolveUiLanguage(state.language, state.systemLocale));
  const toolbar = useMemo(() => toolbarProps(state, actions), [state, actions]);

  const classes = [isManipulating(state) ? 'manipulation_mode' : '', `theme-${state.theme}`].filter(Boolean).join(' ');
  const editor = state.textEditorContainer;
  const session = state.editorSession;

  return (
    <div
      id="root_wrapper"
      className={classes}
      onMouseMove={(event) => pointerMoves.push(eventPoint(event))}
      onContextMenu={(event) => event.preventDefault()}
    >
      {state.showDrawingBorder && (
        <LayerBoundary layer="drawing border">
          <DrawingBorder />
        </LayerBoundary>
      )}
      {state.showWhiteboard && (
        <LayerBoundary layer="whiteboard">
          <Whiteboard
            style={state.whiteboardStyle}
            backgroundColor={state.whiteboardBackgroundColor}
            patternColor={state.whiteboardPatternColor}
            patternStyle={state.whiteboardPatternStyle}
          />
        </LayerBoundary>
      )}
      {state.showDrawings && wantsRipples && (
        <LayerBoundary layer="ripple" resetKey={state.rippleEffects}>
          <Suspense fallback={null}>
            <RippleEffect rippleEffects={state.rippleEffects} />
          </Suspense>
        </LayerBoundary>
      )}
      {state.showDrawings && editor && (
        <LayerBoundary layer="text editor" resetKey={session}>
          <Suspense fallback={null}>
            <TextEditor key={session} textEditorContainer={editor} handleTextEditorBlur={(text) => actions.commitTextEditor(text, session)} />
          </Suspense>
        </LayerBoundary>
      )}
      <LayerBoundary layer="cursor" resetKey={state.tool}>
        <CuteCursor
          mouseCoordinates={state.pointer}
          activeColorIndex={state.colorIndex}
          activeWidthIndex={state.widthIndex}
          activeTool={state.tool}
          sizeFeedback={state.sizeBadge ? { label: state.sizeBadge } : undefined}
          followPointer={followPointer}
        />
      </LayerBoundary>
      {state.showDrawings && (
        <LayerBoundary layer="drawing" resetKey={state.allFigures}>
          <DrawingCanvas
            allFigures={state.allFigures}
            allLaserFigures={state.allLaserFigures}
            allEraserFigures={state.allEraserFigures}
            activeFigureInfo={state.activeFigureInfo}
            drawingId={state.drawingId}
            cursorType={state.cursorType}
            handleMouseDown={pointer.handleMouseDown}
            handleMouseMove={pointer.handleMouseMove}
            handleMouseMoves={pointer.handleMouseMoves}
            // The tool cursor's position renders with the stroke, once a frame.
            beforeMoves={pointerMoves.flush}
            handleMouseUp={pointer.handleMouseUp}
            handleDoubleClick={pointer.handleDoubleClick}
            updateRainbowColorDeg={(hue) => {
              store.hue = hue;
            }}
          />
        </LayerBoundary>
      )}
      {state.showToolbar && !state.hiddenForScreenshot && (
        <LayerBoundary layer="toolbar" resetKey={state.toolbarOrientation}>
          <StableToolbar {...toolbar} />
        </LayerBoundary>
      )}
      {state.updateNotice && (
        <LayerBoundary layer="update notice">
          <UpdateDialog notice={state.updateNotice} t={t} onDownload={actions.downloadUpdate} onClose={actions.closeUpdateNotice} />
        </LayerBoundary>
      )}
    </div>
  );
}

export default App;
