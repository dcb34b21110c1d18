import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Figure } from '../figures';
import { CanvasPainter, type PainterWindow, type Scene } from './painter';
import { renderFigure } from './redraw';
import { RecordingContext, installPath2D, type DrawCall } from './testing/recordingContext';

// Every canvas, the painter's and its settled layer's, records what is drawn on it.
const contexts = new Map<HTMLCanvasElement, RecordingContext>();

beforeEach(() => {
  installPath2D();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
    let rc = contexts.get(this);
    if (!rc) contexts.set(this, (rc = new RecordingContext()));
    return rc.ctx;
  } as unknown as HTMLCanvasElement['getContext']);
});
afterEach(() => {
  vi.restoreAllMocks();
  contexts.clear();
});

const win: PainterWindow = { innerWidth: 800, innerHeight: 600, devicePixelRatio: 1, requestAnimationFrame: () => 1, cancelAnimationFrame: () => {} };

let nextId = 1;
const figure = (type: Figure['type'], points: Figure['points'], extra: Partial<Figure> = {}): Figure => ({
  id: nextId++, type, colorIndex: 2, widthIndex: 1, strokeWidth: 6, points, rainbowColorDeg: 0, rainbowSpeed: 1, ratio: 1, ...extra,
});

/** The fills `f` makes when drawn as it is now, on a canvas of its own. */
function fillsOf(f: Figure): DrawCall['path'][] {
  const rc = new RecordingContext();
  renderFigure(rc.ctx, f, false, () => {});
  return rc.calls.filter((c) => c.op === 'fill' || c.op === 'stroke').map((c) => c.path);
}

function drawnSince(rc: RecordingContext, from: number): DrawCall['path'][] {
  return rc.calls.slice(from).filter((c) => c.op === 'fill' || c.op === 'stroke').map((c) => c.path);
}

describe('the painter and the figure being drawn', () => {
  // How each kind of figure grows in place while it is drawn.
  const GROWING: Array<[string, () => Figure, (f: Figure) => void]> = [
    ['a pen stroke', () => figure('pen', [[100, 100], [120, 110]]), (f) => f.points.push([200, 160], [260, 120])],
    ['a rectangle', () => figure('rectangle', [[100, 100], [110, 110]], { shapeSettings: { hasFill: false, fillOpacity: 0 } }), (f) => {
      f.points[1] = [300, 250];
    }],
  ];

  it.each(GROWING)('paints %s growing while a text committed after its press lies above it, and settles it as released', (_, make, grow) => {
    const canvas = document.createElement('canvas');
    const painter = new CanvasPainter(canvas, () => {}, win);
    const main = contexts.get(canvas)!;
    const below = figure('pen', [[10, 10], [40, 30], [70, 20]]);
    const drawn = make();
    const scene = (figures: Figure[], drawingId: number | null): Scene => ({ figures, lasers: [], trails: [], selection: null, drawingId });

    painter.setScene(scene([below, drawn], drawn.id));
    painter.resize();
    const text = figure('text', [[500, 400]], { text: 'note', width: 60, height: 30, scale: 1 });
    painter.setScene(scene([below, drawn, text], drawn.id));
    painter.paintNow();

    grow(drawn);
    const from = main.calls.length;
    painter.redrawLive();
    painter.paintNow();
    expect(drawnSince(main, from)).toEqual(expect.arrayContaining(fillsOf(drawn)));

    // Released, it joins the settled figures as it now is.
    painter.setScene(scene([below, drawn, text], null));
    painter.paintNow();
    const layer = [...contexts.values()].find((rc) => rc !== main)!;
    expect(layer.calls.map((c) => c.path)).toEqual(expect.arrayContaining(fillsOf(drawn)));
  });
});
