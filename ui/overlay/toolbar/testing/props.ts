// Toolbar props as the App would hand them, with every operation a mock.
import { vi } from 'vitest';
import type { ToolbarProps } from '../types';

export function toolbarTestProps(patch: Partial<ToolbarProps> = {}): ToolbarProps {
  return {
    position: { x: 40, y: 40 },
    setPosition: vi.fn(),
    scale: 1,
    activeTool: 'pen',
    activeColorIndex: 2,
    activeWidthIndex: 1,
    customWidth: 8,
    maxStrokeWidth: 72,
    textSettings: { fontFamily: 'Excalifont', fontSize: 42, bold: false, italic: false, underline: false, strikethrough: false },
    customColors: {},
    toolbarItems: { tool_pen: { shortcut: '2' } },
    toolbarBackgroundColor: '',
    orientation: 'horizontal',
    magneticBorder: true,
    theme: 'dark',
    language: 'en',
    systemLocale: 'en',
    showWhiteboard: false,
    canUndo: true,
    canRedo: false,
    isTextSelected: false,
    isDrawing: false,
    activeFigure: null,
    arrowSettings: { doubleHead: false, headType: 'arrow' },
    shapeSettings: { hasFill: false, fillOpacity: 50 },
    lineStyle: 'solid',
    rainbowSettings: { speed: 1 },
    handleChangeTool: vi.fn(),
    handleChangeColor: vi.fn(),
    handleChangeCustomColor: vi.fn(),
    handleChangeWidth: vi.fn(),
    handleChangeCustomWidth: vi.fn(),
    handleChangeTextSettings: vi.fn(),
    handleChangeArrowSettings: vi.fn(),
    handleChangeShapeSettings: vi.fn(),
    handleChangeLineStyle: vi.fn(),
    handleChangeRainbowSettings: vi.fn(),
    handleReset: vi.fn(),
    handleUndo: vi.fn(),
    handleRedo: vi.fn(),
    handleToggleWhiteboard: vi.fn(),
    invokeOpenSettings: vi.fn(),
    invokeScreenshot: vi.fn(),
    invokeHideApp: vi.fn(),
    handleCloseToolBar: vi.fn(),
    onChangeOrientation: vi.fn(),
    onPersistMagneticSnap: vi.fn(),
    ...patch,
  };
}

/** The order in which mocks were called, by name. */
export function callOrder(props: ToolbarProps, ...names: Array<keyof ToolbarProps>): string[] {
  const calls: Array<[number, string]> = [];
  for (const name of names) {
    const mock = props[name] as unknown as { mock: { invocationCallOrder: number[] } };
    for (const order of mock.mock.invocationCallOrder) calls.push([order, name]);
  }
  return calls.sort((a, b) => a[0] - b[0]).map(([, name]) => name);
}
