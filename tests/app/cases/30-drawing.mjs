// Drawing in the real overlay with real X input: a pen stroke shows in the
// root window, Ctrl+Z takes it away, Ctrl+Shift+Z brings it back, and two
// quick Escapes hide the overlay.

const WIDTH = 1600;
// Where the stroke runs, with a margin for its width.
const REGION = { x: 560, y: 400, width: 480, height: 100 };

function changedPixels(a, b) {
  let changed = 0;
  for (let y = REGION.y; y < REGION.y + REGION.height; y++) {
    for (let x = REGION.x; x < REGION.x + REGION.width; x++) {
      const i = (y * WIDTH + x) * 3;
      if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 60) changed++;
    }
  }
  return changed;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

globalThis.appTest('a pen stroke drawn with the mouse shows, undoes, redoes, and two Escapes hide the overlay', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const xdotool = (...args) => ctx.sh('xdotool', args.map(String));
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await ctx.waitFor('the overlay mapped', async () => (await ctx.windowGeometry(id)).mapped);
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    // Mounting and the first frame follow the settings line.
    await sleep(1000);
    await xdotool('mousemove', '--sync', 600, 450);
    await xdotool('windowfocus', '--sync', id).catch(() => undefined);
    const before = await ctx.rootPixels();

    const path = ['mousedown', 1];
    for (let x = 610; x <= 1000; x += 15) path.push('mousemove', x, 450 + Math.round(10 * Math.sin(x / 40)));
    path.push('mouseup', 1);
    await xdotool(...path);
    const drawn = await ctx.waitFor('the stroke on screen', async () => {
      const n = changedPixels(before, await ctx.rootPixels());
      return n > 500 ? n : null;
    }, { timeout: 10000, interval: 200 });

    await xdotool('key', 'ctrl+z');
    await ctx.waitFor('the stroke undone', async () => changedPixels(before, await ctx.rootPixels()) < drawn / 20, { timeout: 10000, interval: 200 });

    await xdotool('key', 'ctrl+shift+z');
    await ctx.waitFor('the stroke redone', async () => changedPixels(before, await ctx.rootPixels()) > drawn / 2, { timeout: 10000, interval: 200 });

    await xdotool('key', '--delay', 50, 'Escape', 'Escape');
    await ctx.waitFor('the overlay hidden', async () => !(await ctx.windowGeometry(id)).mapped, { timeout: 10000 });
    if (!app.stdout.includes('Renderer -> Main: Invoke Hide App')) throw new Error('no hide trace line');
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
});
