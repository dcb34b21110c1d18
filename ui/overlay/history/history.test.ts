import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetPalette } from '../../shared/palette';
import type { Figure } from '../figures';
import { makeOverlay } from '../app/testing/overlayHarness';
import { copyFigure, placePastedFigure } from './clipboard';
import { pushUndo, redo, undo } from './history';

beforeEach(() => {
  vi.useFakeTimers();
  resetPalette();
});
afterEach(() => {
  vi.useRealTimers();
});

const ctrl = (key: string, extra = {}) => ({ key, ctrl: true, ...extra });

describe('undo and redo', () => {
  it('draw, erase, undo, redo; a new stroke after an undo empties the redo stack', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    const pen = o.figures()[0];
    o.tool('eraser');
    o.stroke([50, -20], [50, 20]);
    expect(o.figures()).toEqual([]);
    o.key(ctrl('z'));
    expect(o.figures()).toEqual([pen]);
    o.key(ctrl('z', { shift: true }));
    expect(o.figures()).toEqual([]);
    o.key(ctrl('z'));
    expect(o.state().redoStack).toHaveLength(1);
    o.tool('pen');
    o.stroke([0, 50], [100, 50]);
    expect(o.state().redoStack).toEqual([]);
  });

  it('editing a text makes two entries: the new text goes first, then the old one returns', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'text' });
    o.down(10, 10);
    o.controller.actions.commitTextEditor('old', o.state().editorSession);
    const old = o.figures()[0];
    o.controller.actions.editTextFigure(old);
    o.controller.actions.commitTextEditor('new  \n\n', o.state().editorSession);
    const edited = o.figures()[0];
    expect(edited.text).toBe('new');
    o.controller.actions.undo();
    expect(o.figures()).toEqual([]);
    o.controller.actions.undo();
    expect(o.figures()).toEqual([old]);
  });

  it('an editor left blank makes no figure and no entry', () => {
    const o = makeOverlay({ tool_bar_active_tool: 'text' });
    o.down(10, 10);
    o.controller.actions.commitTextEditor(' \n\u200B\uFEFF', o.state().editorSession);
    expect(o.figures()).toEqual([]);
    expect(o.state().undoStack).toEqual([]);
    expect(o.state().textEditorContainer).toBeNull();
  });

  it('Ctrl+Z with a selection only drops it; the next one undoes', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    o.tool('select');
    o.stroke([50, 0]);
    o.key(ctrl('z'));
    expect(o.state().activeFigureInfo).toBeNull();
    expect(o.figures()).toHaveLength(1);
    o.key(ctrl('z'));
    expect(o.figures()).toHaveLength(0);
  });

  it('undoing the selected figure away drops the selection; delete of a figure records it', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    const pen = o.figures()[0];
    o.controller.store.update({ activeFigureInfo: { id: pen.id } });
    o.controller.actions.undo();
    expect(o.state().activeFigureInfo).toBeNull();
    o.controller.actions.redo();
    o.controller.store.update({ activeFigureInfo: { id: pen.id } });
    o.key({ key: 'Delete' });
    expect(o.figures()).toEqual([]);
    expect(o.state().activeFigureInfo).toBeNull();
    expect(o.state().undoStack.at(-1)).toEqual({ type: 'remove', figures: [pen] });
    // A second delete with nothing selected records nothing.
    const entries = o.state().undoStack.length;
    o.key({ key: 'Backspace' });
    expect(o.state().undoStack).toHaveLength(entries);
  });

  it('entries hold the records: an in-place change survives undo and redo', () => {
    const o = makeOverlay();
    o.stroke([0, 0], [100, 0]);
    const pen = o.figures()[0];
    o.controller.store.update({ activeFigureInfo: { id: pen.id } });
    o.key({ key: 'ArrowDown', shift: true });
    o.controller.actions.undo();
    o.controller.actions.redo();
    expect(o.figures()[0]).toBe(pen);
    expect(pen.points[0]).toEqual([0, 10]);
  });

  it('empty stacks change nothing; an entry without figures is not pushed', () => {
    const state = { allFigures: [] as Figure[], undoStack: [], redoStack: [] };
    expect(undo(state)).toEqual({});
    expect(redo(state)).toEqual({});
    expect(pushUndo(state, { type: 'remove', figures: [] })).toEqual({});
  });
});

describe('clipboard', () => {
  it('pastes within 300 ms count once; spaced pastes each make a selected copy at the pointer', () => {
    const o = makeOverlay();
    o.tool('rectangle');
    o.stroke([0, 0], [100, 50]);
    o.tool('select');
    o.stroke([0, 25]);
    o.key(ctrl('c'));
    o.controller.actions.setPointer(500, 400);
    o.key(ctrl('v'));
    vi.advanceTimersByTime(299);
    o.key(ctrl('v'));
    expect(o.figures()).toHaveLength(2);
    for (let i = 0; i < 2; i++) {
      vi.advanceTimersByTime(300);
      o.controller.actions.setPointer(600 + i * 100, 400);
      o.key(ctrl('v'));
    }
    const [original, ...copies] = o.figures();
    expect(copies).toHaveLength(3);
    expect(copies.map((c) => c.points)).toEqual([
      [[450, 375], [550, 425]],
      [[550, 375], [650, 425]],
      [[650, 375], [750, 425]],
    ]);
    expect(new Set(copies.map((c) => c.id)).size).toBe(3);
    expect(o.state().activeFigureInfo).toMatchObject({ id: copies[2].id, x: 700, y: 400 });
    expect(original.points).toEqual([[0, 0], [100, 50]]);
    // Each paste is its own step.
    o.controller.actions.undo();
    o.controller.actions.undo();
    expect(o.figures()).toEqual([original, copies[0]]);
  });

  it('copies share nothing with the original', () => {
    const source: Figure = {
      id: 1, type: 'arrow', colorIndex: 1, widthIndex: 1, points: [[0, 0], [10, 10]], rainbowColorDeg: 0,
      arrowSettings: { doubleHead: true, headType: 'circle' },
    };
    const copy = copyFigure(source);
    copy.points[0][0] = 99;
    copy.arrowSettings!.headType = 'arrow';
    expect(source.points[0][0]).toBe(0);
    expect(source.arrowSettings!.headType).toBe('circle');
  });

  it('places a text by the centre of its scaled box', () => {
    const text: Figure = { id: 1, type: 'text', colorIndex: 1, widthIndex: 1, points: [[0, 0]], rainbowColorDeg: 0, width: 50, height: 20, scale: 2 };
    expect(placePastedFigure(text, 100, 100)).toEqual([[50, 80]]);
  });
});
