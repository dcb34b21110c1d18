// The App in a page: native events, window listeners, the on-demand
// modules and the error boundaries. The canvas is a stand-in that shows
// what it was handed; pointer input goes through the handlers it got.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetPalette } from '../shared/palette';
import type { DrawingCanvasProps } from './DrawingCanvas';
import { DEFAULT_SETTINGS, fakeBridge } from './app/testing/overlayHarness';
import type { ToolbarProps } from './app/toolbarProps';

const canvas = vi.hoisted(() => ({ props: null as DrawingCanvasProps | null, renders: 0 }));
const toolbar = vi.hoisted(() => ({ props: null as ToolbarProps | null, fail: false }));

vi.mock('./DrawingCanvas', () => ({
  DrawingCanvas: (props: DrawingCanvasProps) => {
    canvas.props = props;
    canvas.renders++;
    return <canvas id="canvas" data-figures={props.allFigures.length} />;
  },
}));
// Half the font size per character, as the harness measures; jsdom has no canvas text.
vi.mock('./figures/measure', async (original) => ({
  ...(await original<object>()),
  measureTextFigure: (text: string, _index: number, options: { fontSize?: number } = {}) => [text.length * (options.fontSize ?? 42) * 0.5, (options.fontSize ?? 42) * 1.25],
}));
vi.mock('./toolbar/Toolbar', async (original) => ({
  ...(await original<object>()),
  Toolbar: (props: ToolbarProps) => {
    toolbar.props = props;
    if (toolbar.fail) throw new Error('toolbar broke');
    return <aside id="toolbar" data-tool={props.activeTool} />;
  },
}));

import { App } from './App';
import { bootOverlay } from './app/boot';

type Handler = (payload: unknown) => void;

function installBridge() {
  const handlers: Record<string, Handler> = {};
  const on = (name: string) => (handler: Handler) => {
    handlers[name] = handler;
    return () => delete handlers[name];
  };
  const bridge = {
    ...fakeBridge(),
    isMac: false,
    onResetScreen: on('onResetScreen'),
    onToggleToolbar: on('onToggleToolbar'),
    onToggleWhiteboard: on('onToggleWhiteboard'),
    onRefreshSettings: on('onRefreshSettings'),
    onHideForScreenshot: on('onHideForScreenshot'),
    onShowAfterScreenshot: on('onShowAfterScreenshot'),
    onUpdateAvailable: on('onUpdateAvailable'),
  };
  window.electronAPI = bridge as unknown as typeof window.electronAPI;
  // A handler's answer (the hide's promise) is the shell's business, not act's.
  const emit = (name: string, payload: unknown = null) =>
    act(() => {
      handlers[name]?.(payload);
    });
  return { bridge, emit, handlers };
}

const pointer = {
  down: (x: number, y: number) => act(() => canvas.props!.handleMouseDown({ x, y })),
  move: (x: number, y: number) => act(() => canvas.props!.handleMouseMove({ x, y })),
  up: (x: number, y: number) => act(() => canvas.props!.handleMouseUp({ x, y })),
};

const key = (init: KeyboardEventInit, type: 'keyDown' | 'keyUp' = 'keyDown') => act(() => void fireEvent[type](window, init));

// The text editor once it is there and has the focus, which it takes in the
// effect after its first render.
const focusedEditor = (container: HTMLElement) =>
  waitFor(() => {
    const element = container.querySelector('#contentEditable') as HTMLElement | null;
    if (!element || document.activeElement !== element) throw new Error('no focused editor yet');
    return element;
  });

let saved: unknown;
beforeEach(() => {
  saved = window.electronAPI;
  resetPalette();
  canvas.props = null;
  toolbar.props = null;
  toolbar.fail = false;
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  window.electronAPI = saved as typeof window.electronAPI;
  vi.restoreAllMocks();
});

describe('App', () => {
  it('answers the hide for a screenshot two frames after the toolbar is gone', async () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => frames.push(callback));
    const tick = () => frames.splice(0).forEach((callback) => callback(performance.now()));
    const { handlers } = installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    let answered = false;
    act(() => {
      void Promise.resolve(handlers.onHideForScreenshot(null)).then(() => (answered = true));
    });
    expect(container.querySelector('#toolbar')).toBeNull();
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    await settle();
    tick();
    await settle();
    expect(answered).toBe(false);
    tick();
    await settle();
    expect(answered).toBe(true);
    expect(container.querySelector('#toolbar')).toBeNull();
  });

  it('follows the native events', async () => {
    const { emit } = installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    const root = container.querySelector('#root_wrapper')!;
    expect(root.className).toBe('theme-dark');
    expect(container.querySelector('#zone_borders')).not.toBeNull();
    expect(container.querySelector('#toolbar')).not.toBeNull();

    emit('onToggleWhiteboard');
    expect(container.querySelector('#whiteboard')).not.toBeNull();
    emit('onRefreshSettings', { whiteboard_style: 'chalkboard', theme: 'fluent', show_drawing_border: false });
    expect(container.querySelector('#whiteboard')!.className).toBe('whiteboard--chalkboard');
    expect(root.className).toBe('theme-fluent-dark');
    expect(container.querySelector('#zone_borders')).toBeNull();

    emit('onHideForScreenshot');
    expect(container.querySelector('#toolbar')).toBeNull();
    expect(container.querySelector('#canvas')).not.toBeNull();
    emit('onShowAfterScreenshot');
    expect(container.querySelector('#toolbar')).not.toBeNull();
    emit('onToggleToolbar');
    expect(container.querySelector('#toolbar')).toBeNull();

    await pointer.down(10, 10);
    await pointer.up(40, 10);
    expect(canvas.props!.allFigures).toHaveLength(1);
    emit('onResetScreen');
    expect(canvas.props!.allFigures).toHaveLength(0);
  });

  it('shows an update notice in the overlay language and opens the download address', async () => {
    const { emit, bridge } = installBridge();
    render(<App {...DEFAULT_SETTINGS} language="de" />);
    emit('onUpdateAvailable', { currentVersion: '1.1.101', latestVersion: '1.2.0', downloadUrl: 'https://orvanta.invalid/download' });
    const dialog = screen.getByRole('dialog');
    expect(dialog.textContent).toContain('1.2.0');
    fireEvent.click(dialog.querySelector('.update-dialog__action')!);
    expect(bridge.openExternal).toHaveBeenCalledWith('https://orvanta.invalid/download');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('hands the toolbar its state and operations', async () => {
    installBridge();
    render(<App {...DEFAULT_SETTINGS} app_scale={150} />);
    expect(toolbar.props).toMatchObject({ activeTool: 'pen', scale: 1.5, canUndo: false, lastActiveFigure: 'arrow', isDrawing: false });
    await act(() => toolbar.props!.handleChangeTool('eraser'));
    expect(screen.getByRole('complementary').dataset.tool).toBe('eraser');
    await pointer.down(10, 10);
    expect(toolbar.props!.isDrawing).toBe(true);
  });

  it('marks the root while drawing; the tool cursor follows mouse moves once a frame without the App rendering again', async () => {
    installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    const root = container.querySelector('#root_wrapper')!;
    const cursor = () => (container.querySelector('#cute_cursor') as HTMLElement).style.transform;
    const before = cursor();
    fireEvent.mouseMove(root, { clientX: 60, clientY: 40 });
    fireEvent.mouseMove(root, { clientX: 120, clientY: 80 });
    expect(cursor()).toBe(before);
    const renders = canvas.renders;
    await act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
    expect((container.querySelector('#cute_cursor') as HTMLElement).style.transform).toBe('translate3d(135px, 55px, 0)');
    // The cursor moved by itself: the App did not render again for it.
    expect(canvas.renders).toBe(renders);
    await pointer.down(10, 10);
    expect(root.className).toContain('manipulation_mode');
    await pointer.up(10, 10);
    expect(root.className).not.toContain('manipulation_mode');
  });

  // The toolbar lets the pointer through, and keeps its menus shut, while the root is marked.
  it.each<[string, () => Promise<void>, [number, number]]>([
    ['a stroke', () => key({ key: '2' }), [300, 300]],
    ['a drag of the selection', () => key({ key: '1' }), [100, 125]],
    [
      'a resize of the selection',
      async () => {
        await key({ key: '1' });
        await pointer.down(100, 125);
        await pointer.up(100, 125);
      },
      [200, 150],
    ],
  ])('marks the root and tells the toolbar for %s', async (_what, prepare, [x, y]) => {
    installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    const root = container.querySelector('#root_wrapper')!;
    await key({ key: '6' });
    await pointer.down(100, 100);
    await pointer.move(200, 150);
    await pointer.up(200, 150);
    await prepare();
    expect([root.className.includes('manipulation_mode'), toolbar.props!.isDrawing]).toEqual([false, false]);
    await pointer.down(x, y);
    await pointer.move(x + 40, y + 40);
    expect([root.className.includes('manipulation_mode'), toolbar.props!.isDrawing]).toEqual([true, true]);
    await pointer.up(x + 40, y + 40);
    expect([root.className.includes('manipulation_mode'), toolbar.props!.isDrawing]).toEqual([false, false]);
  });

  it('suppresses the context menu and keeps secondary presses from everything else', () => {
    installBridge();
    render(<App {...DEFAULT_SETTINGS} />);
    const reached = vi.fn();
    document.body.addEventListener('mousedown', reached);
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.body.dispatchEvent(menu);
    expect(menu.defaultPrevented).toBe(true);
    const secondary = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 2 });
    document.body.dispatchEvent(secondary);
    expect(secondary.defaultPrevented).toBe(true);
    document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 1 }));
    expect(reached).toHaveBeenCalledTimes(1);
    document.body.removeEventListener('mousedown', reached);
  });

  it('forgets a held Shift when the window loses the focus', async () => {
    installBridge();
    render(<App {...DEFAULT_SETTINGS} tool_bar_active_tool="line" />);
    await key({ key: 'Shift', shiftKey: true });
    await act(() => void window.dispatchEvent(new Event('blur')));
    await pointer.down(0, 0);
    await pointer.move(100, 10);
    await pointer.up(100, 10);
    expect(canvas.props!.allFigures[0].points[1]).toEqual([100, 10]);
  });

  it('sizes with Shift and the wheel, showing the badge beside the cursor', async () => {
    installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    await key({ key: 'Shift', shiftKey: true });
    const wheel = new WheelEvent('wheel', { deltaY: -100, cancelable: true, clientX: 5, clientY: 6 });
    await act(() => void window.dispatchEvent(wheel));
    expect(wheel.defaultPrevented).toBe(true);
    expect(container.querySelector('.cute-cursor__size-badge')!.textContent).toBe('9 px');
  });

  it('loads the editor on demand and turns typed text into a figure on blur', async () => {
    installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    await key({ key: '8' });
    await pointer.down(100, 120);
    const editor = await focusedEditor(container);
    expect(editor.style.top).toBe('120px');
    // Keys belong to the editor while it is open.
    await key({ key: '2' });
    expect(toolbar.props!.activeTool).toBe('text');
    editor.textContent = 'Hello   \n\n';
    await act(() => void fireEvent.keyDown(editor, { key: 'Escape' }));
    expect(container.querySelector('#contentEditable')).toBeNull();
    expect(canvas.props!.allFigures).toMatchObject([{ type: 'text', text: 'Hello', points: [[100, 120]] }]);
  });

  it('the Escape that commits a text is the editor\'s: the next Escape starts a double Escape, it does not end one', async () => {
    // Every press at one moment: any two Escapes that count hide the overlay.
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    const { bridge } = installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    await key({ key: '8' });
    await pointer.down(100, 120);
    const editor = await focusedEditor(container);
    editor.textContent = 'Hello';
    await act(() => void fireEvent.keyDown(editor, { key: 'Escape', code: 'Escape' }));
    expect(canvas.props!.allFigures).toMatchObject([{ type: 'text', text: 'Hello' }]);
    await key({ key: 'Escape', code: 'Escape' });
    expect(bridge.invokeHideApp).not.toHaveBeenCalled();
    await key({ key: 'Escape', code: 'Escape' });
    expect(bridge.invokeHideApp).toHaveBeenCalledTimes(1);
  });

  it('a text resized to twice its size keeps that scale and its new top-left corner through an edit', async () => {
    installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    await key({ key: '8' });
    await pointer.down(300, 200);
    (await focusedEditor(container)).textContent = 'Hello';
    await act(() => void fireEvent.keyDown(document.activeElement!, { key: 'Escape' }));
    const [made] = canvas.props!.allFigures;
    // 105 x 52.5 px; its top-left handle sits 5 px outside the corner.
    expect([made.width, made.height, made.scale]).toEqual([105, 52.5, 1]);
    await key({ key: '1' });
    await pointer.down(320, 220);
    await pointer.up(320, 220);
    // Dragged 105 px to the left: one more width, the bottom-right corner staying.
    await pointer.down(295, 195);
    await pointer.move(190, 195);
    await pointer.up(190, 195);
    expect(canvas.props!.allFigures[0]).toMatchObject({ scale: 2, points: [[195, 147.5]] });

    await key({ key: 'Enter' });
    const editor = await focusedEditor(container);
    expect([editor.style.left, editor.style.top, editor.style.transform]).toEqual(['195px', '147.5px', 'scale(2)']);
    editor.textContent = 'Hello again';
    await act(() => void fireEvent.keyDown(editor, { key: 'Escape' }));
    expect(canvas.props!.allFigures).toHaveLength(1);
    expect(canvas.props!.allFigures[0]).toMatchObject({ type: 'text', text: 'Hello again', scale: 2, points: [[195, 147.5]] });
  });

  it('tells the canvas which figure is being drawn when a text its press committed lands above it', async () => {
    installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    await key({ key: '8' });
    await pointer.down(100, 120);
    (await focusedEditor(container)).textContent = 'Hi';
    await act(() => void fireEvent.keyDown(document.activeElement!, { key: 'Escape' }));
    // The text copied, pasted with the pen current and opened in the editor.
    await key({ key: '1' });
    await pointer.down(105, 125);
    await pointer.up(105, 125);
    await key({ key: 'c', ctrlKey: true });
    await key({ key: '2' });
    await key({ key: 'v', ctrlKey: true });
    await key({ key: 'Enter' });
    await focusedEditor(container);

    await pointer.down(300, 300);
    await waitFor(() => expect(canvas.props!.allFigures.map((f) => f.type)).toEqual(['text', 'pen', 'text']));
    expect(canvas.props!.drawingId).toBe(canvas.props!.allFigures[1].id);
    await pointer.up(300, 300);
    expect(canvas.props!.drawingId).toBeNull();
  });

  it('a ripple layer appears for a laser click', async () => {
    installBridge();
    const { container } = render(<App {...DEFAULT_SETTINGS} tool_bar_active_tool="laser" />);
    await pointer.down(30, 40);
    await pointer.up(31, 40);
    await waitFor(() => {
      if (!container.querySelector('#ripple-wrapper .ripple-loader')) throw new Error('no ripple yet');
    });
    expect((container.querySelector('.ripple-loader') as HTMLElement).style.left).toBe('31px');
  });

  it('a failing layer is left out while the drawings stay', async () => {
    installBridge();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { container } = render(<App {...DEFAULT_SETTINGS} />);
    await pointer.down(10, 10);
    await pointer.up(50, 10);
    toolbar.fail = true;
    await key({ key: '3' });
    expect(container.querySelector('#toolbar')).toBeNull();
    expect(container.querySelector('#canvas')!.getAttribute('data-figures')).toBe('1');
    expect(console.error).toHaveBeenCalledWith('[Orvanta] The toolbar layer failed and is left out:', expect.any(Error));
  });
});

// The page as it starts in the overlay window, which has the keyboard from
// the first line on: React mounts the App on its own schedule after the
// settings arrive, as in a browser, not inside act().
describe('keys pressed while the page starts', () => {
  async function startPage(beforeSettings: () => void, afterSettings: () => void) {
    const { bridge } = installBridge();
    let answer!: (settings: unknown) => void;
    bridge.invokeGetSettings.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const container = document.body.appendChild(document.createElement('div'));
    const root = createRoot(container);
    const scope = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    const actEnvironment = scope.IS_REACT_ACT_ENVIRONMENT;
    scope.IS_REACT_ACT_ENVIRONMENT = false;
    // React's note that this page runs outside act() is the point here.
    const error = console.error;
    vi.spyOn(console, 'error').mockImplementation((...args) => {
      if (!String(args[0]).includes('not configured to support act')) error(...args);
    });
    try {
      const booted = bootOverlay({
        bridge: () => bridge,
        initCrashReporting: () => undefined,
        renderPlaceholder: () => undefined,
        renderApp: (settings) => root.render(<App {...settings} />),
      });
      beforeSettings();
      answer(DEFAULT_SETTINGS);
      await booted;
      // "[Morlith]: Main page settings" is written; the App is not there yet.
      expect(canvas.props).toBeNull();
      afterSettings();
      await waitFor(() => expect(canvas.props).not.toBeNull());
    } finally {
      scope.IS_REACT_ACT_ENVIRONMENT = actEnvironment;
    }
    return { bridge, unmount: () => act(() => root.unmount()).then(() => container.remove()) };
  }
  const press = (init: KeyboardEventInit, type = 'keydown') => window.dispatchEvent(new KeyboardEvent(type, { bubbles: true, ...init }));

  it('a shortcut pressed right after the settings arrive acts once', async () => {
    const page = await startPage(() => undefined, () => press({ key: ',', code: 'Comma', ctrlKey: true }));
    try {
      await waitFor(() => expect(page.bridge.invokeOpenSettings).toHaveBeenCalled());
      await key({ key: 'b', code: 'KeyB', ctrlKey: true });
      expect(page.bridge.invokeOpenSettings).toHaveBeenCalledTimes(1);
    } finally {
      await page.unmount();
    }
  });

  // The page hears them all at once, when the App takes them over.
  it.each([
    [1000, 0],
    [100, 1],
  ])('two Escapes pressed %i ms apart before the settings hide the overlay %i times', async (gap, hides) => {
    const realNow = Date.now.bind(Date);
    let ahead = 0;
    vi.spyOn(Date, 'now').mockImplementation(() => realNow() + ahead);
    const page = await startPage(() => {
      press({ key: 'Escape', code: 'Escape' });
      ahead += gap;
      press({ key: 'Escape', code: 'Escape' });
      press({ key: '4', code: 'Digit4' });
      // Started a good while after.
      ahead += 5000;
    }, () => undefined);
    try {
      await waitFor(() => expect(toolbar.props!.activeTool).toBe('line'));
      expect(page.bridge.invokeHideApp).toHaveBeenCalledTimes(hides);
    } finally {
      await page.unmount();
    }
  });

  it('keys from before the settings count in their order, a focus loss between them included', async () => {
    const page = await startPage(() => {
      press({ key: '4', code: 'Digit4' });
      press({ key: 'Shift', code: 'ShiftLeft', shiftKey: true });
      window.dispatchEvent(new Event('blur'));
    }, () => undefined);
    try {
      await waitFor(() => expect(toolbar.props!.activeTool).toBe('line'));
      // Shift went with the focus: the line is not drawn straight.
      await pointer.down(0, 0);
      await pointer.move(100, 10);
      await pointer.up(100, 10);
      expect(canvas.props!.allFigures[0].points[1]).toEqual([100, 10]);
    } finally {
      await page.unmount();
    }
  });
});
