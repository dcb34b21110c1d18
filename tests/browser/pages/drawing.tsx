// Test page: the drawing canvas and the renderers in a real browser, driven
// from the browser suite through window.drawingTest.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { DrawingCanvas } from '../../../ui/overlay/DrawingCanvas';
import type { ActiveFigureInfo, EraserFigure, Figure, LaserFigure, XY } from '../../../ui/overlay/figures';
import { loadFigureFont, measureTextFigure, measureTextFigureWhenReady } from '../../../ui/overlay/figures';
import { CanvasPainter, redrawCanvas, setOutlineCacheEnabled } from '../../../ui/overlay/render';

interface Scene {
  figures: Figure[];
  lasers: LaserFigure[];
  trails: EraserFigure[];
  selection: ActiveFigureInfo | null;
}

const log: Array<[string, XY | number]> = [];
let setSceneState: ((scene: Scene) => void) | null = null;

function Harness({ initial }: { initial: Scene }) {
  const [scene, setScene] = useState(initial);
  setSceneState = setScene;
  return (
    <DrawingCanvas
      allFigures={scene.figures}
      allLaserFigures={scene.lasers}
      allEraserFigures={scene.trails}
      activeFigureInfo={scene.selection}
      cursorType="crosshair"
      handleMouseDown={(p) => log.push(['down', p])}
      handleMouseMove={(p) => log.push(['move', p])}
      handleMouseUp={(p) => log.push(['up', p])}
      handleDoubleClick={(p) => log.push(['dblclick', p])}
      updateRainbowColorDeg={(h) => log.push(['hue', h])}
    />
  );
}

const emptyScene = (): Scene => ({ figures: [], lasers: [], trails: [], selection: null });
const nextFrame = () => new Promise<void>((ok) => requestAnimationFrame(() => ok()));

function canvasElement(): HTMLCanvasElement {
  const canvas = document.getElementById('canvas');
  if (!(canvas instanceof HTMLCanvasElement)) throw new Error('no canvas');
  return canvas;
}

function pixelsOf(canvas: HTMLCanvasElement): Uint8ClampedArray {
  return canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
}

let id = 1;
const fig = (type: Figure['type'], extra: Partial<Figure>): Figure => ({
  id: id++, type, colorIndex: 2, color: '#FF2956', highlighterColor: '#FF295670', widthIndex: 1, strokeWidth: 8,
  points: [], rainbowColorDeg: 30, rainbowSpeed: 1, ratio: 1, ...extra,
});
const wave = (x0: number, y0: number, n: number, step = 3): Array<[number, number]> =>
  Array.from({ length: n }, (_, i) => [x0 + i * step, y0 + 20 * Math.sin(i / 6)]);

// Scripted sessions: each step edits the scene the way the pointer code
// and the style setters do (in place, or with new records), and returns
// false once there are no more steps, and 'in place' when only the figure
// being drawn grew in place and the lists stay the ones the painter has.
type Step = boolean | 'in place';
const SESSIONS = {
  drawing(scene: Scene, step: number): Step {
    if (step === 0) {
      scene.figures.push(
        fig('pen', { points: wave(20, 60, 100) }),
        fig('highlighter', { colorIndex: 4, color: '#F9FF00', highlighterColor: '#F9FF0070', points: wave(30, 100, 80) }),
        fig('pen', { colorIndex: 0, points: wave(40, 150, 90), rainbowColorDeg: 200, rainbowSpeed: 2 }),
        fig('pen', { colorIndex: 6, color: '#FFFFFF', points: wave(50, 200, 60) }),
        fig('line', { colorIndex: 0, lineStyle: 'dashed', points: [[20, 260], [300, 300]] }),
        fig('arrow', { lineStyle: 'dotted', arrowSettings: { doubleHead: true, headType: 'diamond' }, points: [[320, 40], [520, 120]] }),
        fig('rectangle', { colorIndex: 6, color: '#FFFFFF', shapeSettings: { hasFill: true, fillOpacity: 40 }, points: [[330, 150], [480, 260]] }),
        fig('oval', { colorIndex: 0, lineStyle: 'dotted', shapeSettings: { hasFill: true, fillOpacity: 60 }, points: [[500, 150], [700, 280]] }),
        fig('text', { colorIndex: 0, text: 'Hello\nworld', fontSize: 30, width: 90, height: 80, scale: 1.2, underline: true, points: [[520, 320]] }),
        fig('pen', { points: [[600, 60]] }),
      );
      return true;
    }
    const figures = scene.figures;
    if (step === 1) {
      figures.push(fig('pen', { points: [[100, 400]] }));
      return true;
    }
    if (step < 40) {
      // a stroke being drawn: one point more on each move, as the pointer
      // code does it (in place), and now and then a new list
      const last = figures[figures.length - 1];
      last.points.push([100 + step * 6, 400 + 15 * Math.cos(step / 4)]);
      if (step % 3 !== 0) return 'in place';
      scene.figures = [...figures];
      return true;
    }
    switch (step) {
      case 40: figures.push(fig('pen', { colorIndex: 0, points: wave(150, 480, 50), rainbowColorDeg: 10 })); break;
      case 41: for (const p of figures[0].points) { p[0] += 7; p[1] += 3; } break; // drag in place
      case 42: Object.assign(figures[1], { colorIndex: 3, color: '#2BFB00', highlighterColor: '#2BFB0070' }); break;
      case 43: scene.selection = { id: figures[2].id }; break; // deep in the z-order
      case 44: scene.selection = { id: figures[6].id, dragging: true }; break;
      case 45: for (const p of figures[6].points) { p[0] -= 20; } break;
      case 46: figures[3].strokeWidth = 20; break;
      case 47: scene.selection = null; figures.splice(4, 1); break; // erased
      case 48: figures.pop(); break; // undo
      case 49: figures[7] = { ...figures[7], lineStyle: 'dashed' }; break; // replaced by a copy
      case 50: scene.lasers.push({ id: id++, type: 'laser', colorIndex: 0, widthIndex: 2, points: wave(200, 520, 30), rainbowColorDeg: 5, rainbowSpeed: 1 }); break;
      case 51: scene.trails.push({ id: id++, type: 'eraser', widthIndex: 3, points: wave(300, 560, 20) }); break;
      // points expire and strokes go: what they covered must not stay behind
      case 52: scene.lasers[0] = { ...scene.lasers[0], points: scene.lasers[0].points.slice(12) }; break;
      case 53: scene.trails = []; break;
      case 54: figures.push(fig('pen', { points: wave(400, 100, 30) })); break;
      case 55: figures.pop(); break;
      case 56: scene.lasers = []; break;
      // a new stroke far away; the one before it gets its last point in the same frame
      case 57: figures[figures.length - 1].points.push([560, 470]); figures.push(fig('pen', { points: wave(620, 60, 30) })); break;
      case 58: scene.selection = { id: figures[figures.length - 1].id }; break;
      // the selected top figure settles as the selection goes: it was drawn with its marks
      case 59: scene.selection = null; figures.push(fig('pen', { points: wave(40, 520, 30) })); break;
      case 60: figures.push(fig('pen', { points: wave(700, 300, 30) })); break;
      default: return false;
    }
    scene.figures = [...figures];
    return true;
  },
};

const api = {
  log,
  mount(scene: Scene = emptyScene()) {
    flushSync(() => createRoot(document.getElementById('root')!).render(<Harness initial={scene} />));
  },
  setScene(scene: Scene) {
    flushSync(() => setSceneState?.(scene));
  },
  async frames(n = 2) {
    for (let i = 0; i < n; i++) await nextFrame();
  },
  canvasSize() {
    const c = canvasElement();
    return { width: c.width, height: c.height, cssWidth: c.style.width, cssHeight: c.style.height };
  },
  /** [r, g, b, a] at a CSS pixel of the drawing canvas. */
  pixel(x: number, y: number) {
    const c = canvasElement();
    const r = devicePixelRatio || 1;
    return [...c.getContext('2d')!.getImageData(Math.floor(x * r), Math.floor(y * r), 1, 1).data];
  },
  /** Draws a scene on a fresh canvas of the window's size; returns its pixels' [r,g,b,a] at points. */
  drawAndSample(scene: Scene, points: Array<[number, number]>, cache = true) {
    setOutlineCacheEnabled(cache);
    const canvas = document.createElement('canvas');
    canvas.width = innerWidth;
    canvas.height = innerHeight;
    const ctx = canvas.getContext('2d')!;
    redrawCanvas(ctx, scene.figures, scene.lasers, scene.trails, scene.selection);
    setOutlineCacheEnabled(true);
    return points.map(([x, y]) => [...ctx.getImageData(x, y, 1, 1).data]);
  },
  /** A row of alpha values, for shapes such as dotted outlines. */
  alphaRow(scene: Scene, y: number, x0: number, x1: number) {
    const canvas = document.createElement('canvas');
    canvas.width = innerWidth;
    canvas.height = innerHeight;
    const ctx = canvas.getContext('2d')!;
    redrawCanvas(ctx, scene.figures, scene.lasers, scene.trails, scene.selection);
    const data = ctx.getImageData(x0, y, x1 - x0, 1).data;
    return Array.from({ length: x1 - x0 }, (_, i) => data[4 * i + 3]);
  },
  /**
   * Paints every step of a scripted session twice, through the painter with
   * caches and layer and by a plain full redraw without caches, and counts
   * the bytes that differ at each step.
   */
  async compareCachedWithUncached(session: keyof typeof SESSIONS) {
    const script = SESSIONS[session];
    const make = () => {
      const c = document.createElement('canvas');
      c.width = Math.floor(innerWidth * devicePixelRatio);
      c.height = Math.floor(innerHeight * devicePixelRatio);
      return c;
    };
    const cached = make();
    const plain = make();
    const win = { innerWidth, innerHeight, devicePixelRatio, requestAnimationFrame: () => 1, cancelAnimationFrame: () => {} };
    const hues: number[][] = [[], []];
    const painter = new CanvasPainter(cached, (h) => hues[0].push(h), win);
    painter.resize();
    const plainCtx = plain.getContext('2d')!;
    plainCtx.scale(devicePixelRatio, devicePixelRatio);
    const scene = emptyScene();
    const differences: number[] = [];
    let frozen = emptyScene();
    for (let step = 0; ; step++) {
      const change = script(scene, step);
      if (!change) break;
      setOutlineCacheEnabled(true);
      if (change === 'in place') painter.redrawLive();
      else {
        frozen = { figures: [...scene.figures], lasers: [...scene.lasers], trails: [...scene.trails], selection: scene.selection };
        painter.setScene(frozen);
      }
      painter.paintNow();
      setOutlineCacheEnabled(false);
      redrawCanvas(plainCtx, frozen.figures, frozen.lasers, frozen.trails, frozen.selection, (h) => hues[1].push(h));
      setOutlineCacheEnabled(true);
      const a = pixelsOf(cached);
      const b = pixelsOf(plain);
      let diff = 0;
      for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) diff++;
      let inked = 0;
      for (let i = 3; i < a.length; i += 4) if (a[i] !== 0) inked++;
      differences.push(inked === 0 ? -1 : diff);
      // the plain redraw reports every rainbow element, the painter only the last
      hues[1] = hues[1].length ? [hues[1][hues[1].length - 1]] : [];
      hues[0] = hues[0].length ? [hues[0][hues[0].length - 1]] : [];
      if (hues[0][0] !== hues[1][0]) throw new Error(`step ${step}: hue ${hues[0][0]} != ${hues[1][0]}`);
    }
    return differences;
  },
  async measure(text: string, widthIndex: number, options: { fontSize?: number; fontFamily?: string } = {}) {
    const ready = await measureTextFigureWhenReady(text, widthIndex, options);
    return { ready, fontLoaded: document.fonts.check(`${options.fontSize ?? 42}px "${options.fontFamily ?? 'Excalifont'}"`) };
  },
  measureNow: measureTextFigure,
  loadFigureFont,
  sampleMetrics(font: string) {
    const ctx = document.createElement('canvas').getContext('2d')!;
    ctx.font = font;
    const m = ctx.measureText('bpgyЯФ');
    return { ascent: m.actualBoundingBoxAscent, descent: m.actualBoundingBoxDescent, width: ctx.measureText('Hello').width };
  },
};

(window as unknown as { drawingTest: typeof api }).drawingTest = api;
