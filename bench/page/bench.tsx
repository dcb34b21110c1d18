// Page benchmark: main-thread time of one pointer move while a new pen
// stroke is drawn over N finished strokes, through the real DrawingCanvas.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { DrawingCanvas } from '../../ui/overlay/DrawingCanvas';
import type { Figure, Point } from '../../ui/overlay/figures';
import { setOutlineCacheEnabled } from '../../ui/overlay/render';

// Every animation-frame callback is timed, a forced read-back included, so
// the figure covers the canvas work the browser would otherwise do later.
let frameMs = 0;
const nativeRaf = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (callback) =>
  nativeRaf((time) => {
    const t0 = performance.now();
    callback(time);
    const canvas = document.getElementById('canvas') as HTMLCanvasElement | null;
    canvas?.getContext('2d')?.getImageData(0, 0, 1, 1);
    frameMs += performance.now() - t0;
  });

let seed = 1;
const random = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;

function stroke(id: number): Figure {
  const x0 = random() * (innerWidth - 300);
  const y0 = 40 + random() * (innerHeight - 80);
  const phase = random() * 6;
  const points: Point[] = Array.from({ length: 100 }, (_, i) => [x0 + i * 3, y0 + 25 * Math.sin(phase + i / 8)]);
  const colorIndex = 1 + (id % 5);
  return { id, type: 'pen', colorIndex, color: '#FF2956', highlighterColor: '#FF295670', widthIndex: 1, strokeWidth: 8, points, rainbowColorDeg: 0, rainbowSpeed: 1, ratio: 1 };
}

let figures: Figure[] = [];

// As the overlay's pointer code does it: the stroke grows in place and the
// canvas is told to draw the same lists again.
function handleMouseMove(p: { x: number; y: number }) {
  const last = figures[figures.length - 1];
  last.points.push([p.x, p.y]);
  return true;
}

function Bench() {
  const [list] = useState<Figure[]>(figures);
  return (
    <DrawingCanvas
      allFigures={list}
      allLaserFigures={[]}
      allEraserFigures={[]}
      activeFigureInfo={null}
      cursorType="crosshair"
      handleMouseDown={() => {}}
      handleMouseMove={handleMouseMove}
      handleMouseUp={() => {}}
      handleDoubleClick={() => {}}
      updateRainbowColorDeg={() => {}}
    />
  );
}

const nextFrame = () => new Promise<void>((ok) => nativeRaf(() => nativeRaf(() => ok())));
const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1];
let root: ReturnType<typeof createRoot> | null = null;

async function run(n: number, cache: boolean, moves = 40, warmup = 5) {
  setOutlineCacheEnabled(cache);
  seed = 12345;
  figures = Array.from({ length: n }, (_, i) => stroke(i + 1));
  figures.push({ ...stroke(n + 1), points: [[100, 100]] });
  root?.unmount();
  root = createRoot(document.getElementById('root')!);
  flushSync(() => root!.render(<Bench />));
  await nextFrame();
  const canvas = document.getElementById('canvas')!;
  const samples: number[] = [];
  const events: number[] = [];
  const frames: number[] = [];
  for (let i = 0; i < warmup + moves; i++) {
    frameMs = 0;
    const t0 = performance.now();
    canvas.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: 100 + i * 4, clientY: 100 + 10 * Math.sin(i / 3) }));
    const eventMs = performance.now() - t0;
    await nextFrame();
    if (i >= warmup) {
      samples.push(eventMs + frameMs);
      events.push(eventMs);
      frames.push(frameMs);
    }
  }
  setOutlineCacheEnabled(true);
  return { n, cache, medianMs: median(samples), maxMs: Math.max(...samples), eventMs: median(events), frameMs: median(frames) };
}

(window as unknown as { bench: { run: typeof run } }).bench = { run };
