import { createServer } from 'node:http';
import { join } from 'node:path';

// Root pixels that differ between two captures, as ImageMagick counts them.
async function differingPixels(ctx, a, b) {
  const r = await ctx.sh('compare', ['-metric', 'AE', '-fuzz', '10%', a, b, 'null:']);
  return Number.parseFloat(r.stderr);
}

globalThis.appTest('a newer published version puts the update notice on the overlay', async (ctx) => {
  let answer;
  const answered = new Promise((resolve) => (answer = resolve));
  let asked = false;
  const server = createServer(async (req, res) => {
    asked = true;
    // Hold the answer until the test has seen the overlay without a notice.
    await answered;
    res.setHeader('content-type', 'application/json');
    res.end(JSON.stringify({ appVersion: '9.0.0' }));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const app = new ctx.Program(ctx.binary, { env: { ORVANTA_API_BASE_URL: `http://127.0.0.1:${server.address().port}` } });
  try {
    await ctx.waitFor('the version request', () => asked);
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const before = join(app.home, 'before.png');
    const after = join(app.home, 'after.png');
    // The page settles (toolbar, fonts) before the baseline is taken.
    let previous = null;
    await ctx.waitFor('a settled overlay', async () => {
      await ctx.sh('import', ['-window', 'root', before]);
      if (previous === null) {
        previous = join(app.home, 'previous.png');
        await ctx.sh('cp', [before, previous]);
        return false;
      }
      const still = (await differingPixels(ctx, previous, before)) === 0;
      await ctx.sh('cp', [before, previous]);
      return still;
    }, { interval: 700 });
    answer();
    await ctx.waitFor('the update notice', async () => {
      await ctx.sh('import', ['-window', 'root', after]);
      return (await differingPixels(ctx, before, after)) > 5000;
    });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    answer();
    await app.stop();
    server.close();
  }
});

// How white a box at the middle of the screen is, 0..1: the notice is a
// white card centred on the overlay, over a dark desktop.
async function middleBrightness(ctx, file) {
  const box = `200x40+${Math.round(ctx.screen.width / 2 - 100)}+${Math.round(ctx.screen.height / 2 - 20)}`;
  const r = await ctx.sh('convert', [file, '-crop', box, '+repage', '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:']);
  return Number.parseFloat(r.stdout);
}

// The start-up task can be done before the overlay's page has loaded (the
// page took most of a second on a slower machine). Here the page's web
// process is held stopped until the task has sent its events, so they come
// before the page exists, whatever the speed of this machine. Whether the
// page's own script has run by the time the engine reports the load is left
// to chance, so the case starts the program several times.
const STARTS = Number(process.env.ORVANTA_UPDATE_STARTS ?? 4);

async function heldStart(ctx, n) {
  let asked = 0;
  let answeredAt = 0;
  const server = createServer((req, res) => {
    asked += 1;
    answeredAt = Date.now();
    res.setHeader('content-type', 'application/json');
    res.end(JSON.stringify({ appVersion: '9.0.0' }));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const app = new ctx.Program(ctx.binary, { env: { ORVANTA_API_BASE_URL: `http://127.0.0.1:${server.address().port}` } });
  let held = null;
  try {
    held = await ctx.waitFor('the web process', async () => {
      const r = await ctx.sh('pgrep', ['-P', String(app.child.pid), '-f', 'WebKitWebProcess']);
      const pid = Number.parseInt(r.stdout, 10);
      if (!pid) return null;
      process.kill(pid, 'SIGSTOP');
      return pid;
    }, { interval: 10 });
    if (app.stdout.includes('[Morlith]: Main page loading')) throw new Error('the page loaded before it could be held');
    await ctx.waitFor('the version request', () => asked > 0);
    // The task's update event and settings broadcast follow the answer at once.
    await new Promise((r) => setTimeout(r, Math.max(0, answeredAt + 1500 - Date.now())));
    process.kill(held, 'SIGCONT');
    held = null;
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    // Both of the task's events reach the page: the settings broadcast and the notice.
    await app.waitForOutput('Main -> Renderer: Refresh Settings', 10000);
    const shot = join(app.home, 'screen.png');
    await ctx.waitFor('the update notice', async () => {
      await ctx.sh('import', ['-window', 'root', shot]);
      return (await middleBrightness(ctx, shot)) > 0.6;
    });
    if (asked !== 1) throw new Error(`the version was asked for ${asked} times`);
  } catch (error) {
    error.message = `start ${n + 1} of ${STARTS}: ${error.message}\n${app.describe()}`;
    throw error;
  } finally {
    if (held) process.kill(held, 'SIGCONT');
    await app.stop();
    server.close();
  }
}

globalThis.appTest('an update answer that comes before the page has loaded still shows the notice', async (ctx) => {
  for (let n = 0; n < STARTS; n++) await heldStart(ctx, n);
});
