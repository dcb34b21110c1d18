import { join } from 'node:path';
import { doubleEscape, overlayShown } from '../keys.mjs';

// The overlay's web process ends under it (killed, as by the kernel's
// out-of-memory killer): the program says so on standard error, loads the
// page again, and the overlay draws and quits through its toolbar as before.
// A page that keeps ending is not loaded again on its own, and its dead
// window does not stay over the screen.

// The close button of the default horizontal toolbar at 5,5.
const CLOSE = { x: 1103, y: 28 };
const WIDTH = 1600;
const REGION = { x: 560, y: 400, width: 480, height: 100 };
// Across the toolbar's colours and tools.
const TOOLBAR = { x: 20, y: 13, width: 900, height: 30 };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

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

const count = (text, part) => text.split(part).length - 1;

// Pixels of the toolbar's strip that something bright is drawn on: its
// colour dots and icons, over a screen that is black without it.
function brightPixels(pixels, area = TOOLBAR) {
  let bright = 0;
  for (let y = area.y; y < area.y + area.height; y++) {
    for (let x = area.x; x < area.x + area.width; x++) {
      const i = (y * WIDTH + x) * 3;
      if (Math.max(pixels[i], pixels[i + 1], pixels[i + 2]) > 100) bright++;
    }
  }
  return bright;
}

async function webProcess(ctx, app) {
  return ctx.waitFor('the web process', async () => {
    const r = await ctx.sh('pgrep', ['-P', String(app.child.pid), '-f', 'WebKitWebProcess']);
    return Number.parseInt(r.stdout, 10) || null;
  });
}

// Kills the page's web process and waits for the page to have loaded again.
async function endPage(ctx, app) {
  const loads = count(app.stdout, '[Morlith]: Main page settings');
  const ends = count(app.stderr, '[Orvanta] the page of window "main"');
  process.kill(await webProcess(ctx, app), 'SIGKILL');
  await ctx.waitFor('the end on standard error', () => count(app.stderr, '[Orvanta] the page of window "main"') > ends);
  return loads;
}

globalThis.appTest('a page whose web process ended is loaded again, draws and quits through its toolbar', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const xdotool = (...args) => ctx.sh('xdotool', args.map(String));
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const loads = await endPage(ctx, app);
    if (!app.stderr.includes('[Orvanta] the page of window "main" crashed; loading it again')) {
      throw new Error('no line saying the page ended and is loaded again');
    }
    await ctx.waitFor('the page loaded again', () => count(app.stdout, '[Morlith]: Main page settings') > loads, { timeout: 30000 });
    await xdotool('windowfocus', '--sync', id).catch(() => undefined);
    await xdotool('mousemove', '--sync', 800, 250);
    // The new page has drawn its toolbar, and the screen is at rest.
    let previous = null;
    const before = await ctx.waitFor('the page drawn again', async () => {
      const now = await ctx.rootPixels();
      const drawn = brightPixels(now) > 300;
      const still = previous && changedPixels(previous, now, TOOLBAR) === 0 && changedPixels(previous, now) === 0;
      previous = now;
      return drawn && still ? now : null;
    }, { timeout: 20000, interval: 300 });
    await xdotool('mousemove', 600, 450, 'mousedown', 1);
    await sleep(100);
    const path = [];
    for (let dx = 10; dx <= 390; dx += 15) path.push('mousemove', 600 + dx, 450);
    await xdotool(...path, 'mouseup', 1);
    await xdotool('mousemove', '--sync', 800, 250);
    await ctx.waitFor('the stroke on screen', async () => changedPixels(before, await ctx.rootPixels()) > 500, { timeout: 10000 });
    await xdotool('mousemove', '--sync', CLOSE.x, CLOSE.y, 'click', '1');
    const exit = await ctx.waitFor('the program to end by itself', () => app.exit, { timeout: 15000 });
    if (exit.code !== 0 || exit.signal !== null) throw new Error(`ended with ${JSON.stringify(exit)}`);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['default', 'dmabuf-off', 'gpu-painting', 'openbox'] });

// Keys go to the page loaded again as they went to the first one: the
// window kept the keyboard, and its new view must have it within the window.
// No click or focus change comes first, as none does for the user.
globalThis.appTest('a page loaded again after its web process ended takes keys with no click first', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay shown', () => overlayShown(ctx, app));
    const loads = await endPage(ctx, app);
    await ctx.waitFor('the page loaded again', () => count(app.stdout, '[Morlith]: Main page settings') > loads, { timeout: 30000 });
    await doubleEscape(ctx);
    await ctx.waitFor('the overlay hidden by a double Escape', async () => !(await overlayShown(ctx, app)), { timeout: 5000 });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['default', 'openbox', 'sway', 'weston'] });

globalThis.appTest('a page that keeps ending is hidden, and loaded again when the overlay is shown', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const xdotool = (...args) => ctx.sh('xdotool', args.map(String));
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    // Three ends are loaded again; the fourth within the minute is one too many.
    for (let n = 0; n < 3; n++) {
      const loads = await endPage(ctx, app);
      await ctx.waitFor('the page loaded again', () => count(app.stdout, '[Morlith]: Main page settings') > loads, { timeout: 30000 });
    }
    const loads = await endPage(ctx, app);
    await ctx.waitFor('the overlay hidden', async () => !(await ctx.windowGeometry(id)).mapped, { timeout: 10000 });
    if (!app.stderr.includes('[Orvanta] the page of window "main" crashed again; the window is hidden until it is shown')) {
      throw new Error('no line saying the page is given up');
    }
    await sleep(1500);
    if (count(app.stdout, '[Morlith]: Main page settings') !== loads) throw new Error('the page was loaded again on its own');
    // The show/hide shortcut brings it back with its page.
    await xdotool('key', 'ctrl+shift+d');
    await ctx.waitFor('the page loaded again', () => count(app.stdout, '[Morlith]: Main page settings') > loads, { timeout: 30000 });
    await ctx.waitFor('the overlay shown', async () => (await ctx.windowGeometry(id)).mapped, { timeout: 10000 });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
});

// The settings page shares the overlay's web process: both pages end, and
// both come back, the settings window still open and its page shown again.
globalThis.appTest('the settings window comes back with its page when their web process ends', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    const overlay = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const settings = await ctx.openSettings(overlay);
    await app.waitForOutput('[Morlith]: Settings page config: ', 20000);
    const shown = await ctx.waitFor('the settings page drawn', async () => {
      const shot = join(app.home, 'settings-before.png');
      await ctx.settledShot(settings, shot);
      return shot;
    });
    const configs = count(app.stdout, '[Morlith]: Settings page config: ');
    process.kill(await webProcess(ctx, app), 'SIGKILL');
    for (const label of ['main', 'settings']) {
      await ctx.waitFor(`the end of the ${label} page on standard error`, () =>
        app.stderr.includes(`[Orvanta] the page of window "${label}" crashed; loading it again`));
    }
    await ctx.waitFor('the settings page loaded again', () => count(app.stdout, '[Morlith]: Settings page config: ') > configs, { timeout: 30000 });
    if (!(await ctx.windowGeometry(settings)).mapped) throw new Error('the settings window is no longer shown');
    const again = join(app.home, 'settings-after.png');
    await ctx.waitFor('the settings page drawn as before', async () => {
      await ctx.settledShot(settings, again);
      const r = await ctx.sh('compare', ['-metric', 'AE', '-fuzz', '10%', shown, again, 'null:']);
      return Number.parseFloat(r.stderr) < 500;
    }, { timeout: 30000 });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
});
