// A stand-in for the overlay App: it holds the state the toolbar shows,
// applies what the toolbar asks for the way the App does, and records every
// call. The suite drives it through window.toolbarTest.
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { createTranslator } from '../../../ui/i18n';
import { Toolbar, type ToolbarProps } from '../../../ui/overlay/toolbar/Toolbar';
import { CuteCursor } from '../../../ui/overlay/whiteboard/CuteCursor';
import { UpdateDialog, type UpdateNoticeRecord } from '../../../ui/overlay/whiteboard/UpdateDialog';
import { DrawingBorder, Whiteboard } from '../../../ui/overlay/whiteboard/Whiteboard';

interface PageState {
  position: { x: number; y: number };
  activeTool: string;
  activeColorIndex: number;
  activeWidthIndex: number;
  customWidth: number;
  maxStrokeWidth: number;
  customColors: Record<string, string>;
  toolbarItems: Record<string, unknown>;
  toolbarBackgroundColor: string;
  orientation: string;
  magneticBorder: boolean;
  theme: string;
  language: string;
  scale: number;
  showWhiteboard: boolean;
  whiteboardStyle: string;
  whiteboardBackgroundColor: string;
  whiteboardPatternColor: string;
  whiteboardPatternStyle: string;
  showBorder: boolean;
  showToolbar: boolean;
  canUndo: boolean;
  canRedo: boolean;
  isDrawing: boolean;
  textSettings: ToolbarProps['textSettings'];
  arrowSettings: ToolbarProps['arrowSettings'];
  shapeSettings: ToolbarProps['shapeSettings'];
  lineStyle: ToolbarProps['lineStyle'];
  rainbowSettings: ToolbarProps['rainbowSettings'];
  activeFigure: ToolbarProps['activeFigure'];
  cursor: { x: number; y: number } | null;
  sizeBadge: string | null;
  notice: UpdateNoticeRecord | null;
  fonts: string[];
}

const initial: PageState = {
  position: { x: 40, y: 40 },
  activeTool: 'pen',
  activeColorIndex: 2,
  activeWidthIndex: 1,
  customWidth: 8,
  maxStrokeWidth: 72,
  customColors: {},
  toolbarItems: { tool_pen: { shortcut: '2' }, color_0: { shortcut: 'Ctrl+1' }, color_1: { shortcut: 'Ctrl+2' } },
  toolbarBackgroundColor: '',
  orientation: 'horizontal',
  magneticBorder: true,
  theme: 'dark',
  language: 'en',
  scale: 1,
  showWhiteboard: false,
  whiteboardStyle: 'standard',
  whiteboardBackgroundColor: '#f5faff',
  whiteboardPatternColor: '#9d9d9d',
  whiteboardPatternStyle: 'cross',
  showBorder: false,
  showToolbar: true,
  canUndo: true,
  canRedo: false,
  isDrawing: false,
  textSettings: { fontFamily: 'Excalifont', fontSize: 42, bold: false, italic: false, underline: false, strikethrough: false },
  arrowSettings: { doubleHead: false, headType: 'arrow' },
  shapeSettings: { hasFill: false, fillOpacity: 50 },
  lineStyle: 'solid',
  rainbowSettings: { speed: 1 },
  activeFigure: null,
  cursor: null,
  sizeBadge: null,
  notice: null,
  fonts: ['DejaVu Sans', 'DejaVu Sans Mono', 'Liberation Mono', 'Noto Sans', 'Noto Sans Mono', 'Ubuntu'],
};

interface Call {
  name: string;
  args: unknown[];
}

declare global {
  interface Window {
    toolbarTest: {
      calls: Call[];
      set(patch: Partial<PageState>): void;
      state(): PageState;
    };
  }
}

const calls: Call[] = [];
let current = initial;
let setState: (update: (s: PageState) => PageState) => void = () => undefined;

window.toolbarTest = {
  calls,
  set: (patch) => setState((s) => ({ ...s, ...patch })),
  state: () => current,
};

(window as unknown as { electronAPI: unknown }).electronAPI = {
  isMac: false,
  getSystemFonts: () => {
    calls.push({ name: 'getSystemFonts', args: [] });
    return Promise.resolve(current.fonts);
  },
};

function Page() {
  const [state, set] = useState(initial);
  current = state;
  useEffect(() => {
    setState = set;
  }, []);
  const record =
    (name: string, apply?: (s: PageState, ...args: never[]) => Partial<PageState>) =>
    (...args: unknown[]) => {
      calls.push({ name, args });
      if (apply) set((s) => ({ ...s, ...apply(s, ...(args as never[])) }));
    };

  const props: ToolbarProps = {
    position: state.position,
    setPosition: (position) => set((s) => ({ ...s, position })),
    scale: state.scale,
    activeTool: state.activeTool,
    activeColorIndex: state.activeColorIndex,
    activeWidthIndex: state.activeWidthIndex,
    customWidth: state.customWidth,
    maxStrokeWidth: state.maxStrokeWidth,
    textSettings: state.textSettings,
    customColors: state.customColors,
    toolbarItems: state.toolbarItems,
    toolbarBackgroundColor: state.toolbarBackgroundColor,
    orientation: state.orientation,
    magneticBorder: state.magneticBorder,
    theme: state.theme,
    language: state.language,
    systemLocale: 'en',
    showWhiteboard: state.showWhiteboard,
    canUndo: state.canUndo,
    canRedo: state.canRedo,
    isTextSelected: state.activeFigure?.type === 'text',
    isDrawing: state.isDrawing,
    activeFigure: state.activeFigure,
    arrowSettings: state.arrowSettings,
    shapeSettings: state.shapeSettings,
    lineStyle: state.lineStyle,
    rainbowSettings: state.rainbowSettings,
    handleChangeTool: record('handleChangeTool', (s, tool: string) => ({ activeTool: tool, activeFigure: null, activeColorIndex: tool === 'text' && s.activeColorIndex === 0 ? 1 : s.activeColorIndex })),
    handleChangeColor: record('handleChangeColor', (_s, index: number) => ({ activeColorIndex: index })),
    handleChangeCustomColor: record('handleChangeCustomColor', (s, index: number, colour: string) => ({ activeColorIndex: index, customColors: { ...s.customColors, [index]: colour } })),
    handleChangeCustomWidth: record('handleChangeCustomWidth', (s, width: number) => ({ customWidth: Math.min(Math.max(Math.round(width), 1), s.maxStrokeWidth) })),
    handleChangeTextSettings: record('handleChangeTextSettings', (_s, textSettings: PageState['textSettings']) => ({ textSettings })),
    handleChangeArrowSettings: record('handleChangeArrowSettings', (_s, arrowSettings: PageState['arrowSettings']) => ({ arrowSettings })),
    handleChangeShapeSettings: record('handleChangeShapeSettings', (_s, shapeSettings: PageState['shapeSettings']) => ({ shapeSettings })),
    handleChangeLineStyle: record('handleChangeLineStyle', (_s, lineStyle: PageState['lineStyle']) => ({ lineStyle })),
    handleChangeRainbowSettings: record('handleChangeRainbowSettings', (_s, rainbowSettings: PageState['rainbowSettings']) => ({ rainbowSettings })),
    handleReset: record('handleReset'),
    handleUndo: record('handleUndo'),
    handleRedo: record('handleRedo'),
    handleToggleWhiteboard: record('handleToggleWhiteboard', (s) => ({ showWhiteboard: !s.showWhiteboard })),
    invokeOpenSettings: record('invokeOpenSettings'),
    invokeScreenshot: record('invokeScreenshot'),
    handleCloseToolBar: record('handleCloseToolBar'),
    onChangeOrientation: record('onChangeOrientation', (_s, orientation: string) => ({ orientation })),
    onPersistMagneticSnap: record('onPersistMagneticSnap'),
  };

  const t = createTranslator(state.language);
  return (
    <div id="root_wrapper" className={`theme-${state.theme === 'fluent' ? 'fluent-dark' : state.theme}`}>
      {state.showBorder && <DrawingBorder />}
      {state.showWhiteboard && (
        <Whiteboard
          style={state.whiteboardStyle}
          backgroundColor={state.whiteboardBackgroundColor}
          patternColor={state.whiteboardPatternColor}
          patternStyle={state.whiteboardPatternStyle}
        />
      )}
      {state.cursor && (
        <CuteCursor
          mouseCoordinates={state.cursor}
          activeColorIndex={state.activeColorIndex}
          activeWidthIndex={state.activeWidthIndex}
          activeTool={state.activeTool}
          sizeFeedback={state.sizeBadge ? { label: state.sizeBadge } : undefined}
        />
      )}
      {state.showToolbar && <Toolbar {...props} />}
      {state.notice && (
        <UpdateDialog
          notice={state.notice}
          t={t}
          onDownload={record('onDownload', () => ({ notice: null }))}
          onClose={record('onClose', () => ({ notice: null }))}
        />
      )}
    </div>
  );
}

createRoot(document.getElementById('root')!).render(<Page />);
