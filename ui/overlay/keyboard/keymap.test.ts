import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetPalette } from '../../shared/palette';
import { makeOverlay, type KeyInit } from '../app/testing/overlayHarness';
import { matchAccelerator, parseAccelerator } from './accelerator';
import { pressTime } from './keymap';

beforeEach(() => {
  vi.useFakeTimers();
  resetPalette();
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('tools, colours and widths by key', () => {
  it.each<[string, KeyInit, Record<string, unknown>]>([
    ['1 chooses select', { key: '1' }, { tool: 'select' }],
    ['7 chooses the oval (and makes it the default figure)', { key: '7' }, { tool: 'oval', defaultFigure: 'oval' }],
    ['8 chooses text, and moves off the rainbow', { key: '8' }, { tool: 'text' }],
    ['Ctrl+8 chooses text too', { key: '8', ctrl: true }, { tool: 'text' }],
    ['0 chooses the eraser', { key: '0' }, { tool: 'eraser' }],
    ['Ctrl+5 chooses colour 4', { key: '5', ctrl: true }, { colorIndex: 4, tool: 'pen' }],
    ['Meta counts as Ctrl', { key: '1', meta: true }, { colorIndex: 0, tool: 'pen' }],
    ['Shift+Digit3 chooses width preset 2 by the physical key', { key: '#', code: 'Digit3', shift: true }, { widthIndex: 2, customWidth: 12 }],
    ['Shift+Numpad4 chooses width preset 3', { key: '4', code: 'Numpad4', shift: true }, { widthIndex: 3, customWidth: 16 }],
    ['Ctrl+Shift+Digit3 is no width key', { key: '#', code: 'Digit3', shift: true, ctrl: true }, { widthIndex: 1 }],
  ])('%s', (_what, init, expected) => {
    const o = makeOverlay();
    o.key(init);
    expect(o.state()).toMatchObject(expected);
  });

  it('a repeated Shift+Digit1 is no width key', () => {
    const o = makeOverlay();
    o.key({ key: '!', code: 'Digit1', shift: true });
    o.controller.actions.changeWidth(1);
    o.key({ key: '!', code: 'Digit1', shift: true, repeat: true });
    expect(o.state().widthIndex).toBe(1);
  });

  it('the text tool moves the rainbow to colour 1', () => {
    const o = makeOverlay({ tool_bar_active_color_index: 0 });
    o.key({ key: '8' });
    expect(o.state().colorIndex).toBe(1);
  });

  it('a binding of Control and a digit chooses the colour and runs its action', () => {
    const o = makeOverlay({ key_binding_clear_desk: 'Control+3' });
    o.stroke([0, 0], [100, 0]);
    o.key({ key: '3', ctrl: true });
    expect(o.state().colorIndex).toBe(2);
    expect(o.figures()).toEqual([]);
  });
});

describe('when keys are not the overlay\'s', () => {
  it('an open editor owns every key, Escape included', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'text' });
    o.down(10, 10);
    for (const init of [{ key: '2' }, { key: 'Escape' }, { key: 'Escape' }, { key: '=', ctrl: true }, { key: 'l', ctrl: true }]) o.key(init);
    expect(o.state().tool).toBe('text');
    expect(o.state().appScale).toBe(100);
    expect(o.bridge.invokeHideApp).not.toHaveBeenCalled();
  });

  it('while drawing only the scale keys and Shift are heard', () => {
    const o = makeOverlay();
    o.down(0, 0);
    o.key({ key: '9' });
    o.key({ key: 'l', ctrl: true });
    o.key({ key: 'Shift', shift: true });
    o.key({ key: '=', ctrl: true });
    expect(o.state()).toMatchObject({ tool: 'pen', isDrawing: true, shiftHeld: true, appScale: 105 });
    expect(o.figures()).toHaveLength(1);
  });

  it('with drawings hidden, digits and clear do nothing; the drawings binding shows them again', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    o.key({ key: 'i', ctrl: true });
    expect(o.state().showDrawings).toBe(false);
    o.key({ key: '3' });
    o.key({ key: 'l', ctrl: true });
    expect(o.state().tool).toBe('pen');
    o.key({ key: 'b', ctrl: true });
    expect(o.state().showToolbar).toBe(false);
    o.key({ key: 'i', ctrl: true });
    expect(o.state().showDrawings).toBe(true);
    expect(o.figures()).toHaveLength(1);
  });

  it('with drawings hidden every matching binding runs; shown, the drawings binding ends the list', () => {
    const o = makeOverlay({ key_binding_open_settings: 'Control+I' });
    o.controller.actions.toggleDrawings();
    o.key({ key: 'i', ctrl: true });
    expect(o.state().showDrawings).toBe(true);
    expect(o.bridge.invokeOpenSettings).toHaveBeenCalledTimes(1);
    o.key({ key: 'i', ctrl: true });
    expect(o.state().showDrawings).toBe(false);
    expect(o.bridge.invokeOpenSettings).toHaveBeenCalledTimes(1);
  });
});

describe('bindings', () => {
  it.each<[string, KeyInit, boolean]>([
    ['Control+B', { key: 'b', ctrl: true }, false],
    ['Ctrl+Shift+B is not Control+B', { key: 'B', ctrl: true, shift: true }, true],
    ['Ctrl+Alt+B is not Control+B', { key: 'b', ctrl: true, alt: true }, true],
  ])('%s', (_what, init, toolbarStays) => {
    const o = makeOverlay();
    const event = o.key(init);
    expect(o.state().showToolbar).toBe(toolbarStays);
    expect(event.preventDefault).toHaveBeenCalledTimes(toolbarStays ? 0 : 1);
  });

  it('every binding reaches its action', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    o.key({ key: 'k', ctrl: true });
    o.key({ key: ',', ctrl: true });
    o.key({ key: ' ', code: 'Space', ctrl: true });
    o.key({ key: 'l', ctrl: true });
    expect(o.state()).toMatchObject({ showWhiteboard: true, toolbarOrientation: 'vertical', allFigures: [] });
    expect(o.bridge.invokeOpenSettings).toHaveBeenCalledTimes(1);
    expect(o.bridge.setToolbarOrientation).toHaveBeenCalledWith('vertical');
  });

  it('a refresh rebinds the orientation key and leaves the other bindings as the boot set them, even when it brings "[NULL]" for one', () => {
    const o = makeOverlay();
    o.controller.actions.refresh({ key_binding_toggle_toolbar_orientation: 'Control+O', key_binding_clear_desk: '[NULL]' });
    o.key({ key: ' ', ctrl: true });
    expect(o.state().toolbarOrientation).toBe('horizontal');
    o.key({ key: 'o', ctrl: true });
    expect(o.state().toolbarOrientation).toBe('vertical');
    // The fixed bindings come from the boot only.
    o.stroke([0, 0], [100, 0]);
    o.key({ key: 'l', ctrl: true });
    expect(o.figures()).toEqual([]);
  });

  it('four orientation presses come back to the first', () => {
    const o = makeOverlay();
    for (let i = 0; i < 4; i++) o.key({ key: ' ', ctrl: true });
    expect(o.state().toolbarOrientation).toBe('horizontal');
    expect(o.bridge.setToolbarOrientation.mock.calls.map((c) => c[0])).toEqual(['vertical', 'panel', 'wheel', 'horizontal']);
  });

  it.each<[string, Record<string, unknown>]>([
    ['Control+Shift+D', { key: 'D', ctrlKey: true, shiftKey: true }],
    ['Alt+Meta+X', { key: 'x', altKey: true, metaKey: true }],
    ['Control+Space', { key: 'Unidentified', code: 'Space', ctrlKey: true }],
  ])('%s matches exactly its modifiers', (text, event) => {
    const base = { key: '', metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...event };
    expect(matchAccelerator(base, text, false)).toBe(true);
    expect(matchAccelerator({ ...base, shiftKey: !base.shiftKey }, text, false)).toBe(false);
  });

  it('parses nothing from an empty or removed binding', () => {
    expect(parseAccelerator('')).toBeNull();
    expect(parseAccelerator('[NULL]')).toBeNull();
    expect(parseAccelerator('Control+Shift+B')).toEqual({ wantMeta: false, wantCtrl: true, wantAlt: false, wantShift: true, mainKey: 'B' });
  });
});

describe('selection keys', () => {
  function selectedPen() {
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    o.tool('select');
    o.stroke([50, 0]);
    return o;
  }

  it.each<[KeyInit, [number, number]]>([
    [{ key: 'ArrowRight' }, [2, 0]],
    [{ key: 'ArrowUp', shift: true }, [0, -10]],
    [{ key: 'ArrowLeft', ctrl: true }, [-2, 0]],
  ])('%o nudges the selected figure', (init, first) => {
    const o = selectedPen();
    o.key(init);
    expect(o.figures()[0].points[0]).toEqual(first);
    expect(o.state().undoStack).toHaveLength(1);
  });

  it('Ctrl+Z with a selection only drops it; without one it undoes and the bindings follow', () => {
    const o = makeOverlay({ key_binding_clear_desk: 'Control+Z' });
    o.stroke([0, 0], [100, 0]);
    o.stroke([0, 50], [100, 50]);
    o.tool('select');
    o.stroke([50, 0]);
    const event = o.key({ key: 'z', code: 'KeyZ', ctrl: true });
    expect(o.state().activeFigureInfo).toBeNull();
    expect(o.figures()).toHaveLength(2);
    expect(event.preventDefault).not.toHaveBeenCalled();
    o.key({ key: 'z', code: 'KeyZ', ctrl: true });
    expect(o.state().redoStack).toEqual([]);
    expect(o.figures()).toEqual([]);
  });

  it('Enter opens a selected text in the editor', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'text' });
    o.down(0, 0);
    o.controller.actions.commitTextEditor('hi', o.state().editorSession);
    o.tool('select');
    o.stroke([3, 3]);
    const event = o.key({ key: 'Enter' });
    expect(event.preventDefault).toHaveBeenCalled();
    expect(o.state().textEditorContainer?.text).toBe('hi');
  });
});

describe('Escape', () => {
  it('twice within 300 ms hides the overlay; slower presses do not', () => {
    const o = makeOverlay();
    o.key({ key: 'Escape' });
    vi.advanceTimersByTime(300);
    o.key({ key: 'Escape' });
    expect(o.bridge.invokeHideApp).not.toHaveBeenCalled();
    vi.advanceTimersByTime(299);
    o.key({ key: 'Escape' });
    expect(o.bridge.invokeHideApp).toHaveBeenCalledTimes(1);
    expect(o.state().lastEscapeTime).toBe(0);
  });

  it('with a selection the first Escape only drops it and does not start the count; repeats are ignored', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    o.tool('select');
    o.stroke([50, 0]);
    o.key({ key: 'Escape' });
    expect(o.state().activeFigureInfo).toBeNull();
    o.key({ key: 'Escape' });
    o.key({ key: 'Escape', repeat: true });
    expect(o.bridge.invokeHideApp).not.toHaveBeenCalled();
    o.key({ key: 'Escape' });
    expect(o.bridge.invokeHideApp).toHaveBeenCalledTimes(1);
  });

  it('the Escapes it acts on are marked handled, so the web view hands no press back to the window they hide', () => {
    const o = makeOverlay();
    const presses = [o.key({ key: 'Escape', code: 'Escape' }), o.key({ key: 'Escape', code: 'Escape' })];
    expect(o.bridge.invokeHideApp).toHaveBeenCalledTimes(1);
    for (const press of presses) expect(press.preventDefault).toHaveBeenCalled();
  });

  // The page clock reads 10 000 ms since its origin; the overlay's clock 1.7e12.
  it.each<[string, number | undefined, number]>([
    ['a stamp from the time origin, heard 800 ms late', 9_200, 1_700_000_000_000 - 800],
    ['a stamp from the epoch, heard 800 ms late', 1_700_000_000_000 - 800, 1_700_000_000_000 - 800],
    ['a stamp from the time origin, rounded past the page clock', 10_000.4, 1_700_000_000_000],
    ['a stamp from the epoch, rounded past the overlay clock', 1_700_000_000_000.4, 1_700_000_000_000],
    ['no stamp', undefined, 1_700_000_000_000],
    ['a stamp of nothing', 0, 1_700_000_000_000],
  ])('a press is timed by when the key went down: %s', (_what, timeStamp, expected) => {
    expect(pressTime({ timeStamp }, 1_700_000_000_000, { now: () => 10_000 })).toBe(expected);
  });
});

describe('repeats', () => {
  // The window hides on a press whose release then goes elsewhere; the web
  // view marks the next press of that key as a repeat.
  it.each<[string, KeyInit, (o: ReturnType<typeof makeOverlay>) => unknown, unknown, unknown]>([
    ['an Escape', { key: 'Escape', code: 'Escape' }, (o) => o.bridge.invokeHideApp.mock.calls.length, 0, 1],
    ['a Ctrl+=', { key: '=', code: 'Equal', ctrl: true }, (o) => o.state().appScale, 105, 110],
  ])('%s marked as a repeat after the window lost the focus is a new press; while held it is not', (_what, init, effect, whileHeld, afterLoss) => {
    const held = makeOverlay();
    held.key(init);
    held.key({ ...init, repeat: true });
    expect(effect(held)).toBe(whileHeld);
    const lost = makeOverlay();
    lost.key(init);
    lost.controller.focusLost();
    lost.key({ ...init, repeat: true });
    expect(effect(lost)).toBe(afterLoss);
  });

  it('a release seen ends the key\'s hold', () => {
    const o = makeOverlay();
    o.key({ key: 'Escape' });
    o.keyUp('Escape');
    o.key({ key: 'Escape', repeat: true });
    expect(o.bridge.invokeHideApp).toHaveBeenCalledTimes(1);
  });
});

describe('application scale', () => {
  it.each<[number, KeyInit, number]>([
    [100, { key: '=', ctrl: true }, 105],
    [100, { key: '+', code: 'NumpadAdd', ctrl: true }, 105],
    [100, { key: '-', code: 'Minus', ctrl: true }, 95],
    [200, { key: '=', ctrl: true }, 200],
    [50, { key: '_', ctrl: true, shift: true }, 50],
    [132, { key: '=', ctrl: true }, 135],
  ])('from %i, %o gives %i and saves it at once', (start, init, expected) => {
    const o = makeOverlay({ app_scale: start });
    const event = o.key(init);
    expect(event.preventDefault).toHaveBeenCalled();
    expect(o.state().appScale).toBe(expected);
    expect(o.bridge.invokeSetSettings).toHaveBeenCalledWith({ app_scale: expected });
  });

  it('Ctrl+Alt and repeats leave the scale alone', () => {
    const o = makeOverlay();
    o.key({ key: '=', ctrl: true, alt: true });
    o.key({ key: '=', ctrl: true, repeat: true });
    expect(o.state().appScale).toBe(100);
  });
});

describe('Shift held', () => {
  it('follows the Shift key, and is cleared when the window loses the focus', () => {
    const o = makeOverlay();
    o.key({ key: 'Shift', shift: true });
    expect(o.state().shiftHeld).toBe(true);
    o.keyUp('Shift');
    expect(o.state().shiftHeld).toBe(false);
    o.key({ key: 'Shift', shift: true });
    o.controller.focusLost();
    expect(o.state().shiftHeld).toBe(false);
    o.tool('line');
    o.stroke([0, 0], [100, 10]);
    expect(o.figures()[0].points[1]).toEqual([100, 10]);
  });
});
