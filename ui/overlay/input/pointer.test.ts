import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetPalette } from '../../shared/palette';
import { makeOverlay } from '../app/testing/overlayHarness';
import { coalescedPoints, movePoints } from './coalescedMoves';

beforeEach(() => {
  vi.useFakeTimers();
  resetPalette();
});
afterEach(() => {
  vi.useRealTimers();
});

const shift = (o: ReturnType<typeof makeOverlay>, held: boolean) => o.controller.actions.setShiftHeld(held);

describe('moves', () => {
  it('extend the figure being drawn in place and say so; the lists stay, and nothing is stored', () => {
    const o = makeOverlay();
    o.down(10, 10);
    const before = o.state();
    const updates = vi.fn();
    o.controller.store.subscribe(updates);
    expect(o.controller.pointer.handleMouseMoves([{ x: 20, y: 11 }, { x: 30, y: 12 }])).toBe(true);
    expect(o.state()).toBe(before);
    expect(updates).not.toHaveBeenCalled();
    expect(o.figures()[0].points).toEqual([[10, 10], [20, 11], [30, 12]]);
    o.up(30, 12);
    // A laser stroke is a new list each time, and so is a move without a press.
    o.tool('laser');
    o.down(10, 10);
    expect(o.controller.pointer.handleMouseMoves([{ x: 20, y: 11 }])).toBe(false);
    o.up(20, 11);
    expect(o.controller.pointer.handleMouseMoves([{ x: 40, y: 40 }])).toBe(false);
  });

  it.each([
    ['no pointer move', null, { x: 9, y: 9 }, [{ x: 9, y: 9 }]],
    ['a pointer move that stood for itself', coalescedPoints({ getCoalescedEvents: () => [{ clientX: 9, clientY: 9 }] }), { x: 9, y: 9 }, [{ x: 9, y: 9 }]],
    [
      'a pointer move that stood for three',
      coalescedPoints({ getCoalescedEvents: () => [{ clientX: 3, clientY: 1 }, { clientX: 6.5, clientY: 2 }, { clientX: 9.2, clientY: 3 }] }),
      { x: 9, y: 3 },
      [{ x: 3, y: 1 }, { x: 6.5, y: 2 }, { x: 9, y: 3 }],
    ],
    ['coalesced moves that end elsewhere', [{ x: 3, y: 1 }, { x: 50, y: 50 }], { x: 9, y: 3 }, [{ x: 9, y: 3 }]],
  ])('hand on every point a mouse move stands for: %s', (_what, coalesced, at, points) => {
    expect(movePoints(coalesced, at)).toEqual(points);
  });
});

describe('drawing figures', () => {
  it('a pen stroke collects its points and is recorded once on release', () => {
    const o = makeOverlay();
    o.stroke([10, 10], [20, 15], [30, 12]);
    const [pen] = o.figures();
    expect(pen).toMatchObject({ type: 'pen', colorIndex: 2, color: '#FF2956', widthIndex: 1, strokeWidth: 8, ratio: 1 });
    expect(pen.points).toEqual([[10, 10], [20, 15], [30, 12]]);
    expect(o.state().undoStack).toEqual([{ type: 'add', figures: [pen] }]);
    expect(o.state().isDrawing).toBe(false);
  });

  it.each([
    [4, 0, 0],
    [5, 1, 1],
  ])('a line released %i px from its start leaves %i figures and %i history entries', (distance, figures, entries) => {
    const o = makeOverlay();
    o.tool('line');
    o.stroke([100, 100], [100 + distance, 100]);
    expect(o.figures()).toHaveLength(figures);
    expect(o.state().undoStack).toHaveLength(entries);
  });

  it('Shift snaps a line to 15 degrees and draws rectangles as squares', () => {
    const o = makeOverlay();
    o.tool('line');
    shift(o, true);
    o.stroke([0, 0], [100, 10]);
    const [line] = o.figures();
    expect(line.points[1][0]).toBeCloseTo(100.5, 1);
    expect(line.points[1][1]).toBeCloseTo(0);

    o.tool('rectangle');
    o.stroke([0, 0], [80, 30]);
    const square = o.figures()[1];
    expect(square.points[1]).toEqual([80, 80]);
    expect(square.ratio).toBe(1);
    expect(square.shapeSettings).toEqual({ hasFill: false, fillOpacity: 50 });
  });

  it('a highlighter started on the rainbow takes a plain colour and keeps it', () => {
    const o = makeOverlay({ tool_bar_active_color_index: 0, tool_bar_active_tool: 'highlighter' }, () => 0.99);
    o.stroke([0, 0], [50, 0]);
    expect(o.figures()[0]).toMatchObject({ colorIndex: 6, color: '#FFFFFF', highlighterColor: '#FFFFFF70' });
    expect(o.state().colorIndex).toBe(0);
  });

  it('keeps drawing into its own figure when a text lands on top meanwhile', () => {
    const o = makeOverlay();
    o.tool('text');
    o.down(300, 300);
    const session = o.state().editorSession;
    o.tool('pen');
    o.down(10, 10);
    expect(o.state().textEditorContainer?.isActive).toBe(false);
    // The editor's blur commits while the stroke runs.
    o.controller.actions.commitTextEditor('note', session);
    o.move(20, 20);
    o.up(20, 20);
    const [pen, text] = o.figures();
    expect(text.type).toBe('text');
    expect(text.points).toEqual([[300, 300]]);
    expect(pen.points).toEqual([[10, 10], [20, 20]]);
    expect(o.state().undoStack.map((e) => e.figures[0].type)).toEqual(['text', 'pen']);
  });
});

describe('laser', () => {
  it('a click shows a ripple at the release point and no trail', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'laser' });
    o.stroke([100, 100], [102, 101]);
    expect(o.state().rippleEffects).toEqual([{ id: expect.any(Number), points: [102, 101] }]);
    expect(o.state().allLaserFigures[0].points).toEqual([]);
    // Expiries of the vanished points find nothing to drop.
    vi.advanceTimersByTime(3000);
    expect(o.state().allLaserFigures[0].points).toEqual([]);
  });

  it('a long stroke fades point by point over two seconds', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'laser' });
    o.down(0, 0);
    for (let i = 1; i <= 4; i++) {
      vi.advanceTimersByTime(100);
      o.move(i * 20, 0);
    }
    o.up(80, 0);
    const points = () => o.state().allLaserFigures[0].points.length;
    expect(o.state().rippleEffects).toEqual([]);
    expect(points()).toBe(5);
    vi.advanceTimersByTime(1600); // 2000 ms after the press
    expect(points()).toBe(4);
    vi.advanceTimersByTime(200);
    expect(points()).toBe(2);
    vi.advanceTimersByTime(200);
    expect(points()).toBe(0);
  });

  it('a press held still for more than two seconds still counts as a click', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'laser' });
    o.down(50, 50);
    vi.advanceTimersByTime(2500);
    o.up(300, 300);
    expect(o.state().rippleEffects).toHaveLength(1);
  });

  it('ten points make a stroke, not a click, even without moving away', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'laser' });
    o.down(50, 50);
    for (let i = 0; i < 9; i++) o.move(51, 50);
    o.up(51, 50);
    expect(o.state().rippleEffects).toEqual([]);
  });
});

describe('eraser', () => {
  it('removes everything it touches in one step; one undo brings all back on top', () => {
    const o = makeOverlay();
    o.stroke([0, 100], [200, 100]);
    o.stroke([0, 120], [200, 120]);
    o.stroke([0, 400], [200, 400]);
    const [a, b, c] = o.figures();
    o.tool('eraser');
    o.stroke([100, 50], [100, 150]);
    expect(o.figures()).toEqual([c]);
    expect(o.state().undoStack.at(-1)).toEqual({ type: 'remove', figures: [a, b] });
    o.controller.actions.undo();
    expect(o.figures()).toEqual([c, a, b]);
  });

  it('a one-point pen can be erased but not selected', () => {
    const o = makeOverlay();
    o.stroke([50, 50]);
    o.tool('select');
    o.stroke([50, 50]);
    expect(o.state().activeFigureInfo).toBeNull();
    o.tool('eraser');
    o.stroke([58, 55]);
    expect(o.figures()).toEqual([]);
  });

  it('trail points expire after 100 ms', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'eraser' });
    o.down(0, 0);
    o.move(10, 0);
    expect(o.state().allEraserFigures[0].points).toHaveLength(2);
    vi.advanceTimersByTime(100);
    expect(o.state().allEraserFigures[0].points).toHaveLength(0);
  });
});

describe('selection', () => {
  function withTwoRectangles() {
    const o = makeOverlay();
    o.tool('rectangle');
    o.stroke([0, 0], [100, 50]);
    o.stroke([200, 0], [300, 50]);
    o.tool('select');
    return o;
  }

  it('a press takes the figure to the top and drags it without a history entry', () => {
    const o = withTwoRectangles();
    const [first, second] = o.figures();
    o.down(0, 25);
    expect(o.figures()).toEqual([second, first]);
    expect(o.state().activeFigureInfo).toMatchObject({ id: first.id, dragging: true });
    o.move(10, 35);
    o.up(10, 35);
    expect(first.points).toEqual([[10, 10], [110, 60]]);
    expect(o.state().activeFigureInfo).toEqual({ id: first.id });
    expect(o.state().undoStack).toHaveLength(2);
    expect(o.state().isDrawing).toBe(false);
  });

  it('a handle resizes and the release measures the new ratio', () => {
    const o = withTwoRectangles();
    const first = o.figures()[0];
    o.stroke([0, 25]);
    o.down(100, 50);
    expect(o.state().activeFigureInfo).toMatchObject({ resizing: true, resizingDotName: 'pointB' });
    o.move(100, 100);
    o.up(100, 100);
    expect(first.points[1]).toEqual([100, 100]);
    expect(first.ratio).toBe(1);
  });

  it('a press away from the selection lets it go and goes on with the tool', () => {
    const o = withTwoRectangles();
    o.stroke([0, 25]);
    o.tool('select');
    o.down(500, 500);
    expect(o.state().activeFigureInfo).toBeNull();
  });

  it('the corner marks of a selected pen do not resize it: the pen tool draws instead', () => {
    const o = makeOverlay();
    o.stroke([10, 10], [110, 10], [110, 60]);
    // A paste leaves a figure selected whatever the tool; set that up directly.
    o.controller.store.update({ activeFigureInfo: { id: o.figures()[0].id } });
    o.stroke([5, 5], [0, 0]);
    expect(o.state().activeFigureInfo).toBeNull();
    expect(o.figures()).toHaveLength(2);
    expect(o.figures()[0].points[0]).toEqual([10, 10]);
  });

  it('selecting a figure makes its colour and width current', () => {
    const o = makeOverlay({ tool_bar_custom_width: 30 });
    o.stroke([0, 0], [50, 0]);
    o.controller.actions.changeColor(5);
    o.controller.actions.changeCustomWidth(12);
    o.tool('select');
    o.down(25, 0);
    expect(o.state()).toMatchObject({ colorIndex: 2, widthIndex: 1, customWidth: 30 });
  });

  it('a double click on a selected text opens it in the editor', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'text' });
    o.down(100, 100);
    o.controller.actions.commitTextEditor('Hello', o.state().editorSession);
    const text = o.figures()[0];
    o.tool('select');
    o.stroke([110, 110]);
    o.controller.pointer.handleDoubleClick({ x: 110, y: 110 });
    expect(o.figures()).toEqual([]);
    expect(o.state().textEditorContainer).toMatchObject({ text: 'Hello', startAt: [100, 100], isActive: true });
    expect(o.state().undoStack.at(-1)).toEqual({ type: 'remove', figures: [text] });
  });
});

describe('text tool', () => {
  it('a press opens an editor; a press while one is open only closes it', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'text' });
    o.down(40, 60);
    expect(o.state().textEditorContainer).toMatchObject({ isActive: true, startAt: [40, 60], text: '', scale: 1, fontSize: 42 });
    o.up(40, 60);
    o.down(200, 200);
    expect(o.state().textEditorContainer).toMatchObject({ isActive: false, startAt: [40, 60] });
  });
});

describe('cursor', () => {
  it('shows "move" over a figure with the select tool, at most once per 50 ms', () => {
    const o = makeOverlay();
    o.tool('rectangle');
    o.stroke([0, 0], [100, 100]);
    o.tool('select');
    o.move(0, 50);
    expect(o.state().cursorType).toBe('move');
    o.move(500, 500);
    expect(o.state().cursorType).toBe('move');
    vi.advanceTimersByTime(50);
    expect(o.state().cursorType).toBe('crosshair');
  });
});

describe('Shift and the wheel', () => {
  const wheel = (deltaY: number) => ({ deltaX: 0, deltaY, clientX: 70, clientY: 80, preventDefault: vi.fn() });

  it.each(['laser', 'eraser'] as const)('do nothing with the %s', (tool) => {
    const o = makeOverlay({ tool_bar_active_tool: tool });
    shift(o, true);
    const event = wheel(-100);
    o.controller.wheel(event);
    expect(event.preventDefault).not.toHaveBeenCalled();
    expect(o.state().customWidth).toBe(8);
  });

  it('step the stroke width up to the maximum and show it for 1.1 s', () => {
    const o = makeOverlay({ tool_bar_custom_width: 71 });
    shift(o, true);
    o.controller.wheel(wheel(-1));
    o.controller.wheel(wheel(-1));
    expect(o.state().customWidth).toBe(72);
    expect(o.state().sizeBadge).toBe('72 px');
    expect(o.state().pointer).toEqual({ x: 70, y: 80 });
    vi.advanceTimersByTime(1099);
    expect(o.state().sizeBadge).toBe('72 px');
    vi.advanceTimersByTime(1);
    expect(o.state().sizeBadge).toBeNull();
  });

  it('without Shift the wheel is left alone', () => {
    const o = makeOverlay();
    const event = wheel(-1);
    o.controller.wheel(event);
    expect(event.preventDefault).not.toHaveBeenCalled();
  });

  it('size the selected text and remeasure it', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'text' });
    o.down(0, 0);
    o.controller.actions.commitTextEditor('abcd', o.state().editorSession);
    o.tool('select');
    o.stroke([5, 5]);
    shift(o, true);
    o.controller.wheel(wheel(100));
    const text = o.figures()[0];
    expect(text.fontSize).toBe(41);
    expect(text.width).toBe(4 * 41 * 0.5);
    expect(o.state().sizeBadge).toBe('41 pt');
    expect(o.state().textSettings.fontSize).toBe(41);
  });
});
