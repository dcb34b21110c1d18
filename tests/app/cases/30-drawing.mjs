// Drawing in the real overlay with real X input: a pen stroke shows in the
// root window, Ctrl+Z takes it away, Ctrl+Shift+Z brings it back, the tool
// cursor moving over the area leaves nothing behind, a second stroke and a
// click on the toolbar leave the first stroke and the whole toolbar on the
// screen, and two quick Escapes hide the overlay.

const WIDTH = 1600;
// Where the stroke runs, with a margin for its width.
const REGION = { x: 560, y: 400, width: 480, height: 100 };
// The second stroke's area, far from the first.
const SECOND = { x: 160, y: 760, width: 480, height: 100 };
// Across the toolbar's colours and tools, in the default horizontal layout
// at 5,5; and its pen button, the tool already chosen.
const TOOLBAR = { x: 20, y: 13, width: 900, height: 30 };
const PEN = { x: 407, y: 28 };
// Where the pointer rests while the screen is compared.
const AWAY = { x: 1400, y: 650 };

function changedPixels(a, b, area = REGION) {
  let changed = 0;
  for (let y = area.y; y < area.y + area.height; y++) {
    for (let x = area.x; x < area.x + area.width; x++) {
      const i = (y * WIDTH + x) * 3;
      if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 60) changed++;
    }
  }
  return changed;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A pen stroke from (x, y) to the right, pressed and released there.
async function stroke(xdotool, x, y) {
  await xdotool('mousemove', x, y, 'mousedown', 1);
  await sleep(100);
  const path = [];
  for (let dx = 10; dx <= 390; dx += 15) path.push('mousemove', x + dx, y + Math.round(10 * Math.sin((x + dx) / 40)));
  path.push('mouseup', 1);
  await xdotool(...path);
}

// Moves the pointer across the stroke's area and back, without a button.
async function sweep(xdotool) {
  const path = [];
  for (let x = 620; x <= 1000; x += 40) path.push('mousemove', x, 460);
  for (let x = 1000; x >= 600; x -= 40) path.push('mousemove', x, 440);
  path.push('mousemove', 600, 450);
  await xdotool(...path);
}

// What the page erased must be gone from the screen, not painted over, on
// every renderer path and desktop.
const SETUPS = ['default', 'gpu-painting', 'dmabuf-off', 'openbox', 'openbox-dmabuf-off'];

globalThis.appTest('a pen stroke drawn with the mouse shows, undoes, redoes, the cursor leaves no trail, and two Escapes hide the overlay', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const xdotool = (...args) => ctx.sh('xdotool', args.map(String));
  const changed = async (before) => changedPixels(before, await ctx.rootPixels());
  const settles = (what, check) => ctx.waitFor(what, check, { timeout: 10000, interval: 200 });
  let before;
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await ctx.waitFor('the overlay mapped', async () => (await ctx.windowGeometry(id)).mapped);
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    // Mounting and the first frame follow the settings line.
    await sleep(1000);
    await xdotool('windowfocus', '--sync', id).catch(() => undefined);
    // The tool cursor first outside the area, then at the start, once the
    // page has drawn it there.
    await xdotool('mousemove', '--sync', 800, 250);
    await sleep(300);
    const empty = await ctx.rootPixels();
    await xdotool('mousemove', '--sync', 600, 450);
    before = await settles('the tool cursor at the start', async () => {
      const first = await ctx.rootPixels();
      await sleep(300);
      const second = await ctx.rootPixels();
      return changedPixels(empty, second) > 20 && changedPixels(first, second) === 0 ? second : null;
    });

    await sweep(xdotool);
    await settles('the area as before after the pointer crossed it', async () => (await changed(before)) <= 5).catch(async (error) => {
      error.message += ` (${await changed(before)} pixels differ: a trail of the tool cursor)`;
      throw error;
    });

    // A window manager takes the press first (click to focus) and hands it on.
    await stroke(xdotool, 600, 450);
    await xdotool('mousemove', 600, 450);
    const drawn = await settles('the stroke on screen', async () => {
      const n = await changed(before);
      return n > 500 ? n : null;
    });

    // At rest the window lets go of the frames it compares; the undo after
    // the rest is painted from a fresh one.
    await sleep(2000);
    await xdotool('key', 'ctrl+z');
    await settles('the area exactly as before after undo', async () => (await changed(before)) <= 5).catch(async (error) => {
      error.message += ` (${await changed(before)} of ${drawn} stroke pixels left)`;
      throw error;
    });

    await xdotool('key', 'ctrl+shift+z');
    await settles('the stroke redone', async () => (await changed(before)) > drawn / 2);

    // Each frame is whole: what did not change in it stays on the screen.
    await stroke(xdotool, SECOND.x + 40, SECOND.y + 50);
    await settles('the second stroke on screen', async () => changedPixels(before, await ctx.rootPixels(), SECOND) > 500);
    await xdotool('mousemove', '--sync', PEN.x, PEN.y, 'click', 1);
    await sleep(300);
    await xdotool('mousemove', '--sync', AWAY.x, AWAY.y);
    await settles('the first stroke and the whole toolbar still on screen', async () => {
      const now = await ctx.rootPixels();
      return changedPixels(before, now) > drawn / 2 && changedPixels(before, now, TOOLBAR) <= 5;
    }).catch(async (error) => {
      const now = await ctx.rootPixels();
      error.message += ` (first stroke: ${changedPixels(before, now)} of ${drawn} pixels; toolbar strip: ${changedPixels(before, now, TOOLBAR)} pixels changed)`;
      throw error;
    });

    await xdotool('key', '--delay', 50, 'Escape', 'Escape');
    await ctx.waitFor('the overlay hidden', async () => !(await ctx.windowGeometry(id)).mapped, { timeout: 10000 });
    if (!app.stdout.includes('Renderer -> Main: Invoke Hide App')) throw new Error('no hide trace line');
  } catch (error) {
    await ctx.keepShot('drawing-before', before).catch(() => undefined);
    await ctx.keepShot('drawing-failed', await ctx.rootPixels()).catch(() => undefined);
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: SETUPS });
