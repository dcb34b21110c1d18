// The drawing canvas and the renderers in Chromium: what only pixels and
// real events show.
import { launchChromium, openPage } from '../harness/chromium.mjs';
import { check } from '../harness/runner.mjs';

export const name = 'drawing';

const PAGE = '/drawing.html';
const base = { colorIndex: 2, color: '#FF2956', highlighterColor: '#FF295670', widthIndex: 1, rainbowColorDeg: 0, rainbowSpeed: 1, ratio: 1 };
const scene = (figures, extra = {}) => ({ figures, lasers: [], trails: [], selection: null, ...extra });
let nextId = 1;
const figure = (type, extra) => ({ id: nextId++, type, ...base, ...extra });

async function drawingPage(open) {
  const page = await open(PAGE);
  await page.waitForFunction(() => window.drawingTest !== undefined);
  return page;
}

const sample = (page, sceneValue, points, cache) =>
  page.evaluate(([s, p, c]) => window.drawingTest.drawAndSample(s, p, c), [sceneValue, points, cache]);

function checkSameSteps(differences) {
  check(differences.length > 40, `only ${differences.length} steps ran`);
  differences.forEach((d, step) => {
    check(d !== -1, `step ${step} painted nothing`);
    check(d === 0, `step ${step}: ${d} bytes differ between cached and plain drawing`);
  });
}

export const tests = [
  ['a one-point pen stroke is a round dot; a one-point rainbow pen draws nothing', async ({ open }) => {
    const page = await drawingPage(open);
    const dot = figure('pen', { strokeWidth: 16, points: [[100, 100]] });
    const [centre, edge, outside] = await sample(page, scene([dot]), [[100, 100], [103, 103], [112, 100]]);
    check(centre[3] === 255 && centre[0] > 200 && centre[1] < 80, `dot centre ${centre}`);
    check(edge[3] > 200, `dot body ${edge}`);
    check(outside[3] === 0, `outside the dot ${outside}`);
    const rainbow = figure('pen', { colorIndex: 0, strokeWidth: 16, points: [[100, 100]] });
    const [none] = await sample(page, scene([rainbow]), [[100, 100]]);
    check(none[3] === 0, `rainbow dot ${none}`);
  }],

  ['rectangle corners are square up to 20 px sides and round beyond', async ({ open }) => {
    const page = await drawingPage(open);
    const square = figure('rectangle', { strokeWidth: 4, points: [[50, 50], [80, 65]] });
    const round = figure('rectangle', { strokeWidth: 4, points: [[150, 50], [180, 75]] });
    const [squareCorner, roundCorner, roundEdge] = await sample(page, scene([square, round]), [[50, 50], [150, 50], [165, 50]]);
    check(squareCorner[3] > 200, `30 x 15 corner ${squareCorner}`);
    check(roundCorner[3] === 0, `30 x 25 corner ${roundCorner}`);
    check(roundEdge[3] > 200, `30 x 25 top edge ${roundEdge}`);
  }],

  ['a dotted oval shows round dots two widths apart', async ({ open }) => {
    const page = await drawingPage(open);
    const w = 6;
    const oval = figure('oval', { strokeWidth: w, lineStyle: 'dotted', points: [[100, 100], [700, 300]] });
    // along the bottom of the oval, where it runs almost level
    const row = await page.evaluate(([s]) => window.drawingTest.alphaRow(s, 300, 340, 460), [scene([oval])]);
    const centres = [];
    let start = -1;
    row.forEach((a, i) => {
      if (a > 128 && start < 0) start = i;
      if (a <= 128 && start >= 0) { centres.push({ at: (start + i - 1) / 2, width: i - start }); start = -1; }
    });
    check(centres.length >= 8, `found ${centres.length} dots: ${JSON.stringify(centres)}`);
    for (let i = 1; i < centres.length; i++) {
      const gap = centres[i].at - centres[i - 1].at;
      check(Math.abs(gap - 2 * w) <= 1.5, `dot spacing ${gap}`);
    }
    for (const c of centres) check(c.width >= w - 2 && c.width <= w + 1, `dot width ${c.width}`);
    const column = await page.evaluate(([s]) => {
      const out = [];
      for (let y = 290; y < 310; y++) out.push(window.drawingTest.alphaRow(s, y, 400, 401)[0]);
      return out;
    }, [scene([oval])]);
    const tall = column.filter((a) => a > 128).length;
    check(tall === 0 || (tall >= w - 2 && tall <= w + 1), `dot height ${tall} (${column})`);
  }],

  ['white figures cast a soft dark shadow; a white highlighter does not', async ({ open }) => {
    const page = await drawingPage(open);
    const white = { colorIndex: 6, color: '#FFFFFF', highlighterColor: '#FFFFFF70' };
    const line = figure('line', { ...white, strokeWidth: 4, points: [[50, 100], [250, 100]] });
    const pen = figure('pen', { ...white, strokeWidth: 8, points: [[50, 200], [150, 200], [250, 200]] });
    const highlighter = figure('highlighter', { ...white, strokeWidth: 2, points: [[50, 300], [150, 300], [250, 300]] });
    const text = figure('text', { ...white, text: 'IIII', fontSize: 40, width: 60, height: 50, scale: 1, points: [[400, 100]] });
    await page.evaluate(() => window.drawingTest.loadFigureFont());
    const [onLine, belowLine, belowPen, belowHighlighter] = await sample(page, scene([line, pen, highlighter, text]), [[150, 100], [150, 103], [150, 205], [150, 304]]);
    check(onLine[0] === 255 && onLine[3] === 255, `line ${onLine}`);
    for (const [what, px] of [['line', belowLine], ['pen', belowPen]]) {
      check(px[3] > 10 && px[0] < 140, `shadow below the white ${what}: ${px}`);
    }
    check(belowHighlighter[3] === 0, `below the white highlighter: ${belowHighlighter}`);
  }],

  ['cached drawing and the settled layer give the same pixels as a plain redraw', async ({ open }) => {
    const page = await drawingPage(open);
    await page.evaluate(() => window.drawingTest.loadFigureFont());
    checkSameSteps(await page.evaluate(() => window.drawingTest.compareCachedWithUncached('drawing')));
  }],

  ['cached and plain drawing also agree on a high-density screen', async ({ baseUrl }) => {
    const browser = await launchChromium({ deviceScaleFactor: 2, viewport: { width: 720, height: 600 } });
    try {
      const page = await openPage(browser.context, baseUrl + PAGE);
      await page.waitForFunction(() => window.drawingTest !== undefined);
      await page.evaluate(() => window.drawingTest.loadFigureFont());
      checkSameSteps(await page.evaluate(() => window.drawingTest.compareCachedWithUncached('drawing')));
      const dot = figure('pen', { strokeWidth: 20, points: [[30, 30]] });
      await page.evaluate(([s]) => window.drawingTest.mount(s), [scene([dot])]);
      const size = await page.evaluate(() => window.drawingTest.canvasSize());
      check(size.width === 1440 && size.height === 1200 && size.cssWidth === '720px', `canvas ${JSON.stringify(size)}`);
      check(page.errors().length === 0, page.errors().join('\n'));
    } finally {
      await browser.close();
    }
  }],

  ['the canvas follows the window size and leaves an unchanged size alone', async ({ open }) => {
    const page = await drawingPage(open);
    const dot = figure('pen', { strokeWidth: 20, points: [[30, 30]] });
    await page.evaluate(([s]) => window.drawingTest.mount(s), [scene([dot])]);
    let size = await page.evaluate(() => window.drawingTest.canvasSize());
    check(size.width === 800 && size.height === 600 && size.cssHeight === '600px', `mounted ${JSON.stringify(size)}`);
    check((await page.evaluate(() => window.drawingTest.pixel(30, 30)))[3] === 255, 'mount did not draw');

    // A mark the canvas did not draw survives a resize event that keeps the size.
    const kept = await page.evaluate(async () => {
      const canvas = document.getElementById('canvas');
      const ctx = canvas.getContext('2d');
      ctx.fillStyle = '#00ff00';
      ctx.fillRect(300, 300, 4, 4);
      window.dispatchEvent(new Event('resize'));
      await window.drawingTest.frames(3);
      return [...ctx.getImageData(301, 301, 1, 1).data];
    });
    check(kept[1] === 255 && kept[3] === 255, `unchanged-size resize touched the canvas: ${kept}`);

    const drawnAtOnce = page.evaluate(() => new Promise((ok) => {
      window.addEventListener('resize', () => ok(window.drawingTest.pixel(30, 30)), { once: true });
    }));
    await page.setViewportSize({ width: 640, height: 480 });
    const atResize = await drawnAtOnce;
    size = await page.evaluate(() => window.drawingTest.canvasSize());
    check(size.width === 640 && size.height === 480 && size.cssWidth === '640px', `resized ${JSON.stringify(size)}`);
    check(atResize[3] === 255, `not redrawn within the resize event: ${atResize}`);
  }],

  ['an empty canvas holds no bitmap; it gets one for the first figure and gives it back when all are gone', async ({ open }) => {
    const page = await drawingPage(open);
    await page.evaluate(() => window.drawingTest.mount());
    const sizes = [await page.evaluate(() => window.drawingTest.canvasSize())];
    const dot = figure('pen', { strokeWidth: 20, points: [[30, 30]] });
    await page.evaluate(async ([s]) => {
      window.drawingTest.setScene(s);
      await window.drawingTest.frames(2);
    }, [scene([dot])]);
    sizes.push(await page.evaluate(() => window.drawingTest.canvasSize()));
    const drawn = await page.evaluate(() => window.drawingTest.pixel(30, 30));
    await page.evaluate(async ([s]) => {
      window.drawingTest.setScene(s);
      await window.drawingTest.frames(2);
    }, [scene([])]);
    sizes.push(await page.evaluate(() => window.drawingTest.canvasSize()));
    const [empty, shown, cleared] = sizes;
    check(empty.width === 0 && empty.height === 0 && empty.cssWidth === '800px', `empty canvas ${JSON.stringify(empty)}`);
    check(shown.width === 800 && shown.height === 600 && drawn[3] === 255, `with a figure ${JSON.stringify(shown)}, pixel ${drawn}`);
    check(cleared.width === 0 && cleared.cssHeight === '600px', `cleared ${JSON.stringify(cleared)}`);
  }],

  ['pointer events reach the handlers; the secondary button starts nothing', async ({ open }) => {
    const page = await drawingPage(open);
    await page.evaluate(() => window.drawingTest.mount());
    const results = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const fire = (type, init) => {
        const event = new MouseEvent(type, { bubbles: true, cancelable: true, clientX: 40, clientY: 50, ...init });
        canvas.dispatchEvent(event);
        return event.defaultPrevented;
      };
      const log = window.drawingTest.log;
      log.length = 0;
      return {
        primary: fire('mousedown', { button: 0 }),
        middle: fire('mousedown', { button: 1, clientX: 41 }),
        secondary: fire('mousedown', { button: 2, clientX: 42 }),
        menu: fire('contextmenu', { button: 2 }),
        moved: fire('mousemove', { clientX: 60 }),
        up: fire('mouseup', { button: 2, clientX: 61 }),
        dbl: fire('dblclick', { clientX: 62 }),
        log: log.filter(([kind]) => kind !== 'hue'),
      };
    });
    check(results.primary && results.middle && results.secondary && results.menu, `default actions: ${JSON.stringify(results)}`);
    const expected = [['down', { x: 40, y: 50 }], ['down', { x: 41, y: 50 }], ['move', { x: 60, y: 50 }], ['up', { x: 61, y: 50 }], ['dblclick', { x: 62, y: 50 }]];
    check(JSON.stringify(results.log) === JSON.stringify(expected), `handlers got ${JSON.stringify(results.log)}`);
    const cursor = await page.evaluate(() => document.getElementById('canvas').style.cursor);
    check(cursor === 'crosshair', `cursor ${cursor}`);
  }],

  ['moves wait for the next frame and arrive there in order; a release takes the waiting moves first', async ({ open }) => {
    const page = await drawingPage(open);
    await page.evaluate(() => window.drawingTest.mount());
    const seen = await page.evaluate(async () => {
      const t = window.drawingTest;
      const canvas = document.getElementById('canvas');
      const move = (x) => canvas.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: x, clientY: 5 }));
      t.log.length = 0;
      move(10);
      move(11);
      const before = t.log.length;
      await t.frames(1);
      const afterFrame = t.log.map(([kind, p]) => `${kind}:${p.x}`);
      move(12);
      canvas.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: 13, clientY: 5 }));
      return { before, afterFrame, all: t.log.filter(([kind]) => kind !== 'hue').map(([kind, p]) => `${kind}:${p.x}`) };
    });
    check(seen.before === 0, `moves handled before the frame: ${seen.before}`);
    check(JSON.stringify(seen.afterFrame) === JSON.stringify(['move:10', 'move:11']), `after the frame: ${JSON.stringify(seen.afterFrame)}`);
    check(JSON.stringify(seen.all) === JSON.stringify(['move:10', 'move:11', 'move:12', 'up:13']), `in all: ${JSON.stringify(seen.all)}`);
  }],

  ['a mouse move hands on every move its pointer move stood for', async ({ open }) => {
    const page = await drawingPage(open);
    await page.evaluate(() => window.drawingTest.mount());
    const seen = await page.evaluate(async () => {
      const t = window.drawingTest;
      const canvas = document.getElementById('canvas');
      const at = (x) => ({ bubbles: true, clientX: x, clientY: 5, pointerId: 1, pointerType: 'mouse' });
      t.log.length = 0;
      const coalescedEvents = [20, 24, 28].map((x) => new PointerEvent('pointermove', at(x)));
      canvas.dispatchEvent(new PointerEvent('pointermove', { ...at(28), coalescedEvents }));
      canvas.dispatchEvent(new MouseEvent('mousemove', at(28)));
      // a mouse move of its own, with no pointer move before it
      canvas.dispatchEvent(new MouseEvent('mousemove', at(40)));
      await t.frames(1);
      return t.log.filter(([kind]) => kind === 'move').map(([, p]) => p.x);
    });
    check(JSON.stringify(seen) === JSON.stringify([20, 24, 28, 40]), `moves handed on: ${JSON.stringify(seen)}`);
  }],

  ['new lists within one frame redraw once, and report the last rainbow hue', async ({ open }) => {
    const page = await drawingPage(open);
    await page.evaluate(() => window.drawingTest.mount());
    const hues = await page.evaluate(async ([base]) => {
      const t = window.drawingTest;
      await t.frames(2);
      t.log.length = 0;
      for (let i = 0; i < 5; i++) {
        const first = { id: 100 + i, type: 'line', ...base, colorIndex: 0, rainbowColorDeg: 10, points: [[0, 0], [100, 0]] };
        const second = { id: 200 + i, type: 'line', ...base, colorIndex: 0, rainbowColorDeg: 50 + i, points: [[0, 10], [200, 10]] };
        t.setScene({ figures: [first, second], lasers: [], trails: [], selection: null });
      }
      await t.frames(3);
      return t.log.filter(([kind]) => kind === 'hue').map(([, h]) => h);
    }, [base]);
    check(hues.length === 1 && Math.abs(hues[0] - (54 + 6)) < 1e-9, `hues reported ${JSON.stringify(hues)}`);
  }],

  ['text is measured with the Excalifont face once it has loaded', async ({ open }) => {
    const page = await drawingPage(open);
    const { ready, fontLoaded } = await page.evaluate(() => window.drawingTest.measure('Hello\nworld!', 2));
    check(fontLoaded, 'Excalifont did not load');
    const m = await page.evaluate(() => window.drawingTest.sampleMetrics('42px "Excalifont"'));
    const fallback = await page.evaluate(() => window.drawingTest.sampleMetrics('42px "No Such Face"'));
    check(Math.abs(ready[1] - 2 * (m.ascent + m.descent + 5.25)) < 1e-6, `height ${ready[1]} for ascent ${m.ascent} descent ${m.descent}`);
    check(ready[0] > 0 && Math.abs(m.width - fallback.width) > 0.5, `Excalifont measures like the fallback face (${m.width} vs ${fallback.width})`);
    const again = await page.evaluate(() => window.drawingTest.measureNow('Hello\nworld!', 2, {}));
    check(JSON.stringify(again) === JSON.stringify(ready), 'measuring twice differs');

    // A family whose name holds quotes and a backslash is still a font the
    // canvas takes, not a text it drops (keeping the face measured before).
    const odd = await page.evaluate(() => window.drawingTest.measureNow('Hello', 2, { fontFamily: 'Odd "Quoted" \\ Face' }));
    const none = await page.evaluate(() => window.drawingTest.measureNow('Hello', 2, { fontFamily: 'No Such Face' }));
    check(odd[0] === none[0], `the odd family measured ${odd[0]}, an unknown one ${none[0]}`);
  }],
];
