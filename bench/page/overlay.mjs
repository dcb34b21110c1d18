// The shipped overlay page in Chromium, behind the fake shell of the browser
// tests: the main-thread time of a stroke's press, of a frame of moves and
// of its release, with N strokes drawn before. What a press or a release
// costs is the event with the renders it causes; a frame of moves is the
// animation-frame work after three moves, a forced read-back included.
import { fakeShellScript, serveOverlay } from '../../tests/browser/overlay-app/fixture.mjs';
import { openPage } from '../../tests/browser/harness/chromium.mjs';

// Every animation-frame callback is timed, before the page's scripts run.
const TIMING = {
  content: `(() => {
    const native = window.requestAnimationFrame.bind(window);
    window.__frameMs = 0;
    window.requestAnimationFrame = (callback) => native((time) => {
      const t0 = performance.now();
      try { callback(time); } finally { window.__frameMs += performance.now() - t0; }
    });
    window.__nativeFrame = () => new Promise((done) => native(() => native(() => done())));
  })();`,
};

// In the page: draws `before` strokes, then measures `strokes` more.
async function measure([before, strokes]) {
  const canvas = document.getElementById('canvas');
  const fire = (type, x, y) =>
    canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, buttons: type === 'mouseup' ? 0 : 1 }));
  // React renders a discrete event's changes in a microtask after it.
  const settled = () => Promise.resolve();
  let seed = 7;
  const random = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;
  const start = () => [40 + random() * (innerWidth - 200), 80 + random() * (innerHeight - 160)];
  for (let i = 0; i < before; i++) {
    const [x, y] = start();
    fire('mousedown', x, y);
    await settled();
    for (let m = 1; m <= 4; m++) fire('mousemove', x + m * 20, y + (m & 1 ? 6 : -6));
    fire('mouseup', x + 80, y);
    await settled();
    if (i % 50 === 49) await window.__nativeFrame();
  }
  await window.__nativeFrame();
  const canvasWork = () => canvas.getContext('2d')?.getImageData(0, 0, 1, 1);
  const timed = async (work) => {
    window.__frameMs = 0;
    const t0 = performance.now();
    work();
    await settled();
    const eventMs = performance.now() - t0;
    await window.__nativeFrame();
    const t1 = performance.now();
    canvasWork();
    return eventMs + window.__frameMs + (performance.now() - t1);
  };
  const press = [];
  const moves = [];
  const release = [];
  for (let i = 0; i < strokes; i++) {
    const [x, y] = start();
    press.push(await timed(() => fire('mousedown', x, y)));
    for (let f = 0; f < 3; f++) {
      moves.push(
        await timed(() => {
          for (let m = 1; m <= 3; m++) fire('mousemove', x + (f * 3 + m) * 8, y + (m & 1 ? 6 : -6));
        }),
      );
    }
    release.push(await timed(() => fire('mouseup', x + 72, y)));
  }
  const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
  return { press: median(press), moves: median(moves), release: median(release), figures: before + strokes };
}

/** Rows of { n, press, moves, release } in ms, the best of `runs` medians each. */
export async function overlayStrokeCosts(browser, sizes, { strokes = 30, runs = 3 } = {}) {
  const server = await serveOverlay();
  const rows = [];
  try {
    for (const n of sizes) {
      let best = null;
      for (let run = 0; run < runs; run++) {
        const page = await openPage(browser.context, `${server.url}/app.html`, { initScript: { content: TIMING.content + fakeShellScript().content } });
        try {
          await page.waitForSelector('#canvas');
          const r = await page.evaluate(measure, [n, strokes]);
          if (page.errors().length) throw new Error(page.errors().join('\n'));
          best = best ? { press: Math.min(best.press, r.press), moves: Math.min(best.moves, r.moves), release: Math.min(best.release, r.release) } : r;
        } finally {
          await page.close();
        }
      }
      rows.push({ n, ...best });
    }
  } finally {
    await server.close();
  }
  return rows;
}
