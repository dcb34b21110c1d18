// A quick pen stroke: the press, then a burst of moves and the release sent
// at once as a fast hand gives them, right after the program started (when
// its frames take longest). Every move must be a point of the stroke: the ink
// passes through the centre line that the pen's own smoothing gives for all
// the moves sent. A lost move shifts that line by tens of pixels from the
// lost corner on; the zigzag's corners make that visible.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { getStrokePoints } from 'perfect-freehand';

// The pen's size at the default custom width; it only decides which first
// points the smoothing skips, and the moves are far longer.
const PEN_SIZE = 8;
const START = { x: 200, y: 300 };
const MOVES = Array.from({ length: 16 }, (_, i) => ({ x: START.x + 35 * (i + 1), y: START.y + (i % 2 === 0 ? 120 : 0) }));
// Where the pointer (and with it the tool cursor) rests while the screen is taken.
const AWAY = { x: 1100, y: 650 };
// A window manager takes the press first (click to focus) and hands it on;
// the burst follows once it has.
const PRESS_PAUSE_MS = 100;
// How far from a centre point its ink may be: the stroke is a few pixels wide.
const REACH = 3;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The screen as packed RGB, on X11 from the root window, on Wayland from the compositor.
async function screenPixels(ctx, dir) {
  if (!ctx.env.WAYLAND_DISPLAY) return ctx.rootPixels();
  const file = join(dir, 'screen.ppm');
  const r = await ctx.sh('grim', ['-t', 'ppm', file]);
  if (r.code !== 0) throw new Error(`grim failed: ${r.stderr}`);
  const ppm = readFileSync(file);
  // "P6\n<width> <height>\n255\n" and the pixels.
  let at = 0;
  for (let fields = 0; fields < 4; at++) if (ppm[at] === 0x0a || ppm[at] === 0x20) fields++;
  return ppm.subarray(at);
}

// The pointer as the user's hand moves it: X input on X11, a device of the
// compositor's seat on Wayland.
function pointerOf(ctx) {
  if (!ctx.env.WAYLAND_DISPLAY) {
    const xdotool = (...args) => ctx.sh('xdotool', args.map(String));
    return {
      moveTo: (p) => xdotool('mousemove', '--sync', p.x, p.y),
      stroke: (moves) => xdotool('mousedown', 1, 'sleep', PRESS_PAUSE_MS / 1000, ...moves.flatMap((p) => ['mousemove', p.x, p.y]), 'mouseup', 1),
    };
  }
  const devices = ctx.desktop.helpers.find((h) => h.name === 'seat-devices');
  const { width, height } = ctx.screen;
  const move = (p) => `move ${p.x} ${p.y} ${width} ${height}\n`;
  return {
    moveTo: async (p) => {
      devices.child.stdin.write(move(p));
      await sleep(100);
    },
    stroke: async (moves) => {
      devices.child.stdin.write('press\n');
      await sleep(PRESS_PAUSE_MS);
      devices.child.stdin.write([...moves.map(move), 'release\n'].join(''));
      await sleep(100);
    },
  };
}

function inked(before, after, width, x, y) {
  for (let dy = -REACH; dy <= REACH; dy++) {
    for (let dx = -REACH; dx <= REACH; dx++) {
      const i = ((y + dy) * width + x + dx) * 3;
      if (Math.abs(after[i] - before[i]) + Math.abs(after[i + 1] - before[i + 1]) + Math.abs(after[i + 2] - before[i + 2]) > 60) return true;
    }
  }
  return false;
}

globalThis.appTest('a fast pen stroke holds every move it was given', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const pointer = pointerOf(ctx);
  const { width } = ctx.screen;
  const centre = getStrokePoints([START, ...MOVES], { size: PEN_SIZE }).map(({ point }) => ({ x: Math.round(point[0]), y: Math.round(point[1]) }));
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    if (!ctx.env.WAYLAND_DISPLAY) {
      const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
      await ctx.waitFor('the overlay mapped', async () => (await ctx.windowGeometry(id)).mapped);
      await ctx.sh('xdotool', ['windowfocus', '--sync', id]).catch(() => undefined);
    }
    // Mounting and the first frame follow the settings line.
    await sleep(1000);
    await pointer.moveTo(AWAY);
    await sleep(500);
    const before = await screenPixels(ctx, app.home);
    await pointer.moveTo(START);
    await sleep(300);
    await pointer.stroke(MOVES);
    await pointer.moveTo(AWAY);
    let missing = [];
    await ctx.waitFor('the stroke through every move', async () => {
      const after = await screenPixels(ctx, app.home);
      missing = centre.filter((p) => !inked(before, after, width, p.x, p.y));
      return missing.length === 0;
    }, { timeout: 10000, interval: 300 }).catch((error) => {
      error.message += ` (no ink near ${missing.length} of ${centre.length} centre points: ${missing.map((p) => `${p.x},${p.y}`).join(' ')})`;
      throw error;
    });
  } catch (error) {
    await ctx.keepShot('fast-stroke-failed', await screenPixels(ctx, app.home)).catch(() => undefined);
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['default', 'openbox', 'sway'] });
