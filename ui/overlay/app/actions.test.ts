import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PALETTE, resetPalette } from '../../shared/palette';
import { makeOverlay } from './testing/overlayHarness';

beforeEach(() => {
  vi.useFakeTimers();
  resetPalette();
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function withSelected(type: 'arrow' | 'rectangle' | 'pen' | 'text') {
  const o = makeOverlay();
  if (type === 'text') {
    o.tool('text');
    o.down(0, 0);
    o.controller.actions.commitTextEditor('abc', o.state().editorSession);
  } else {
    o.tool(type === 'pen' ? 'pen' : type);
    o.stroke([0, 0], [100, 60]);
  }
  const figure = o.figures()[0];
  o.controller.store.update({ activeFigureInfo: { id: figure.id } });
  return { o, figure, a: o.controller.actions };
}

describe('style setters', () => {
  it('colour and width change the selected figure in place', () => {
    const { o, figure, a } = withSelected('pen');
    a.changeColor(5);
    a.changeWidth(3);
    expect(o.figures()[0]).toBe(figure);
    expect(figure).toMatchObject({ colorIndex: 5, color: '#7D4FCD', highlighterColor: '#7D4FCD70', widthIndex: 3, strokeWidth: 16 });
    a.changeCustomWidth(10);
    expect(figure).toMatchObject({ widthIndex: 1, strokeWidth: 10 });
    expect(o.state()).toMatchObject({ colorIndex: 5, widthIndex: 1, customWidth: 10 });
  });

  it('a width preset measures a selected text again and resets its scale', () => {
    const { figure, a } = withSelected('text');
    figure.scale = 2;
    a.changeWidth(0);
    expect(figure).toMatchObject({ widthIndex: 0, scale: 1, width: 3 * 42 * 0.5 });
    expect(figure.strokeWidth).toBeUndefined();
  });

  it('a custom colour changes the palette, the selected figure and is saved at once', () => {
    const { o, figure, a } = withSelected('pen');
    a.changeCustomColor(3, '#445566');
    expect(PALETTE[3]).toMatchObject({ color: '#445566', highlighterColor: '#44556670' });
    expect(figure).toMatchObject({ colorIndex: 3, color: '#445566', highlighterColor: '#44556670' });
    expect(o.bridge.invokeSetSettings).toHaveBeenCalledWith({ custom_colors: { 3: '#445566' } });
    // Later figures in that colour take the new one.
    o.controller.store.update({ activeFigureInfo: null });
    o.stroke([0, 200], [50, 200]);
    expect(o.figures()[1].color).toBe('#445566');
  });

  it('style records replace the selected figure by a copy, only when something changes', () => {
    const { o, figure, a } = withSelected('arrow');
    a.changeArrowSettings({ doubleHead: false, headType: 'arrow' });
    a.changeLineStyle('solid');
    expect(o.figures()[0]).toBe(figure);
    a.changeArrowSettings({ headType: 'triangle' });
    const copy = o.figures()[0];
    expect(copy).not.toBe(figure);
    expect(copy).toMatchObject({ id: figure.id, arrowSettings: { doubleHead: false, headType: 'triangle' } });
    expect(figure.arrowSettings).toEqual({ doubleHead: false, headType: 'arrow' });
    a.changeLineStyle('dotted');
    expect(o.figures()[0].lineStyle).toBe('dotted');
    expect(o.state().arrowSettings.headType).toBe('triangle');
  });

  it('a figure selected and given back its own values stays the record its history holds', () => {
    const { o, figure, a } = withSelected('rectangle');
    a.changeShapeSettings({ ...figure.shapeSettings });
    a.changeLineStyle(figure.lineStyle!);
    o.controller.actions.undo();
    o.controller.actions.redo();
    expect(o.figures()).toEqual([figure]);
    expect(o.figures()[0]).toBe(figure);
  });

  it('text settings measure a selected text again when the face or size changes', () => {
    const { o, figure, a } = withSelected('text');
    a.changeTextSettings({ underline: true });
    const underlined = o.figures()[0];
    expect(underlined).toMatchObject({ underline: true, width: figure.width });
    a.changeTextSettings({ fontSize: 20 });
    expect(o.figures()[0]).toMatchObject({ fontSize: 20, width: 3 * 20 * 0.5, height: 20 * 1.25, scale: 1 });
  });

  it('a tool change drops the selection; a shape tool becomes the default figure', () => {
    const { o, a } = withSelected('pen');
    a.changeTool('rectangle');
    expect(o.state()).toMatchObject({ tool: 'rectangle', defaultFigure: 'rectangle', activeFigureInfo: null });
    a.changeTool('laser');
    expect(o.state().defaultFigure).toBe('rectangle');
    a.changeTool('nonsense');
    expect(o.state().tool).toBe('laser');
  });
});

describe('clearing and hiding', () => {
  it('clear empties every list, the stacks and the clipboard, and closes the editor without a figure', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'laser' });
    o.stroke([0, 0], [1, 1]);
    o.tool('pen');
    o.stroke([0, 0], [50, 0]);
    o.controller.store.update({ activeFigureInfo: { id: o.figures()[0].id } });
    o.key({ key: 'c', ctrl: true });
    o.tool('text');
    o.down(100, 100);
    const session = o.state().editorSession;
    o.controller.actions.clear();
    // The closing editor blurs afterwards; it must make nothing.
    o.controller.actions.commitTextEditor('typed', session);
    expect(o.state()).toMatchObject({
      allFigures: [], allLaserFigures: [], allEraserFigures: [], rippleEffects: [], undoStack: [], redoStack: [],
      clipboard: null, textEditorContainer: null, activeFigureInfo: null, isDrawing: false,
    });
    expect(console.log).toHaveBeenCalledWith('Main -> Renderer: Handle Reset');
  });

  it('hiding the drawings keeps them, and the closing editor makes no figure', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [50, 0]);
    o.tool('text');
    o.down(100, 100);
    const session = o.state().editorSession;
    o.controller.actions.toggleDrawings();
    o.controller.actions.commitTextEditor('typed', session);
    expect(o.state().showDrawings).toBe(false);
    expect(o.figures()).toHaveLength(1);
    o.controller.actions.toggleDrawings();
    expect(o.figures()).toHaveLength(1);
  });

  it('toggles log their trace lines', () => {
    const o = makeOverlay();
    o.controller.actions.toggleToolbar();
    o.controller.actions.toggleWhiteboard();
    expect(o.state()).toMatchObject({ showToolbar: false, showWhiteboard: true });
    expect(console.log).toHaveBeenCalledWith('Main -> Renderer: Toggle Toolbar');
    expect(console.log).toHaveBeenCalledWith('Main -> Renderer: Toggle Whiteboard');
  });
});

describe('commands', () => {
  it('log before sending, and log a rejection of open_settings and hide_app', async () => {
    const o = makeOverlay();
    o.bridge.invokeOpenSettings.mockReturnValueOnce(Promise.reject('open_settings is not available yet'));
    o.bridge.invokeHideApp.mockReturnValueOnce(Promise.reject('hide_app is not available yet'));
    o.controller.actions.openSettings();
    o.controller.actions.hideApp();
    await vi.advanceTimersByTimeAsync(0);
    expect(console.log).toHaveBeenCalledWith('Renderer -> Main: Invoke Open Settings');
    expect(console.log).toHaveBeenCalledWith('Renderer -> Main: Invoke Hide App');
    expect(console.error).toHaveBeenCalledWith('[Orvanta] Invoke Open Settings failed:', 'open_settings is not available yet');
    expect(console.error).toHaveBeenCalledWith('[Orvanta] Invoke Hide App failed:', 'hide_app is not available yet');
  });

  it('a magnetic snap saves the position first, and the orientation only when that succeeded', async () => {
    const o = makeOverlay();
    await o.controller.actions.persistMagneticSnap({ x: 8, y: 432 }, 'vertical');
    expect(o.bridge.invokeSetSettings).toHaveBeenCalledWith({ tool_bar_x: 8, tool_bar_y: 432 });
    expect(o.bridge.setToolbarOrientation).toHaveBeenCalledWith('vertical');
    o.bridge.invokeSetSettings.mockReturnValueOnce(Promise.reject('failed'));
    await o.controller.actions.persistMagneticSnap({ x: 8, y: 8 }, 'horizontal');
    expect(o.bridge.setToolbarOrientation).toHaveBeenCalledTimes(1);
  });

  it('the update notice needs a version; its action opens the download address and closes it', () => {
    const o = makeOverlay();
    o.controller.actions.updateAvailable({ currentVersion: '1.0.0' });
    expect(o.state().updateNotice).toBeNull();
    o.controller.actions.updateAvailable({ currentVersion: '1.0.0', latestVersion: '2.0.0', downloadUrl: 'https://x.invalid/download' });
    o.controller.actions.downloadUpdate();
    expect(o.bridge.openExternal).toHaveBeenCalledWith('https://x.invalid/download');
    expect(o.state().updateNotice).toBeNull();
    o.controller.actions.updateAvailable({ latestVersion: '2.0.0' });
    o.controller.actions.downloadUpdate();
    expect(o.bridge.openExternal).toHaveBeenCalledTimes(1);
  });
});

describe('faces that arrive after a text was measured', () => {
  it('give the text the real size once they have loaded, for selection and hit tests alike', () => {
    const fonts = new EventTarget();
    let faceLoaded = false;
    // The fallback face is narrower than the real one.
    const measure = (text: string): [number, number] => (faceLoaded ? [text.length * 30, 60] : [text.length * 10, 50]);
    const o = makeOverlay({ tool_bar_active_tool: 'text' }, () => 0.5, { measure, fonts });
    o.down(100, 100);
    o.controller.actions.commitTextEditor('abcd', o.state().editorSession);
    const [text] = o.figures();
    expect([text.width, text.height]).toEqual([40, 50]);
    const undoRecord = o.state().undoStack[0].figures[0];

    faceLoaded = true;
    fonts.dispatchEvent(new Event('loadingdone'));
    expect(o.figures()[0]).toBe(text);
    expect([text.width, text.height]).toEqual([120, 60]);
    expect(undoRecord).toBe(text);
    o.tool('select');
    o.stroke([200, 130]);
    expect(o.state().activeFigureInfo?.id).toBe(text.id);

    // Nothing changed, nothing handed on.
    const list = o.figures();
    fonts.dispatchEvent(new Event('loadingdone'));
    expect(o.figures()).toBe(list);
    o.controller.dispose();
    faceLoaded = false;
    fonts.dispatchEvent(new Event('loadingdone'));
    expect(text.width).toBe(120);
  });
});

describe('a fill opacity of 0', () => {
  it('stays 0 for new shapes and for the selected one', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'rectangle' });
    o.controller.actions.changeShapeSettings({ hasFill: true, fillOpacity: 0 });
    o.stroke([0, 0], [100, 60]);
    const [rectangle] = o.figures();
    expect(rectangle.shapeSettings).toEqual({ hasFill: true, fillOpacity: 0 });
    o.controller.actions.changeShapeSettings({ fillOpacity: 40 });
    o.controller.store.update({ activeFigureInfo: { id: rectangle.id } });
    o.controller.actions.changeShapeSettings({ fillOpacity: 0 });
    expect(o.figures()[0].shapeSettings).toEqual({ hasFill: true, fillOpacity: 0 });
    expect(o.state().shapeSettings.fillOpacity).toBe(0);
  });
});

