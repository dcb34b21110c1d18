import { spawn } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { cpus } from 'node:os';
import { join } from 'node:path';

// The toolbar's camera button, in the default horizontal layout at 5,5.
const CAMERA = { x: 1023, y: 28 };
// A strip across the toolbar's colours and tools.
const TOOLBAR_STRIP = '900x30+20+13';
const NAME = /^Orvanta_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.png$/;

// The picture must never show the toolbar, whichever way the screen is drawn.
const SETUPS = ['default', 'gpu-painting', 'dmabuf-off', 'openbox', 'openbox-dmabuf-off'];

// How much the toolbar strip of a picture varies, 0..1. Nothing but the
// plain desktop lies behind the toolbar on these set-ups, so the strip is
// flat without it; its icons and colours make it vary.
async function stripVariation(ctx, file) {
  const r = await ctx.sh('convert', [file, '-crop', TOOLBAR_STRIP, '+repage', '-format', '%[fx:standard_deviation]', 'info:']);
  return Number.parseFloat(r.stdout);
}
const FLAT = 0.01;

function endsWithIend(path) {
  const bytes = readFileSync(path);
  return bytes.length > 12 && bytes.subarray(-12).equals(IEND);
}
const IEND = Buffer.from([0, 0, 0, 0, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82]);

// Busy loops on every core, as another program hogging the machine would.
function busyMachine() {
  const loops = cpus().map(() => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
  return () => {
    for (const loop of loops) loop.kill('SIGKILL');
  };
}

async function takeScreenshots(ctx, { clicks, busy }) {
  const app = new ctx.Program(ctx.binary, {
    prepare: (home) => {
      mkdirSync(join(home, 'Pictures'), { recursive: true });
      writeFileSync(join(home, '.config', 'user-dirs.dirs'), 'XDG_PICTURES_DIR="$HOME/Pictures"\n');
    },
  });
  let stopLoad = () => {};
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await ctx.waitFor('the overlay mapped', async () => (await ctx.windowGeometry(id)).mapped);
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const again = join(app.home, 'again.png');
    const toolbarShown = (what) => ctx.waitFor(what, async () => {
      await ctx.sh('import', ['-window', 'root', again]);
      return (await stripVariation(ctx, again)) > 5 * FLAT;
    });
    await toolbarShown('the toolbar on screen');

    if (busy) stopLoad = busyMachine();
    const folder = join(app.home, 'Pictures', 'Screenshots');
    for (let click = 1; click <= clicks; click++) {
      rmSync(folder, { recursive: true, force: true });
      await ctx.sh('xdotool', ['mousemove', '--sync', CAMERA.x, CAMERA.y, 'click', '1']);
      const file = await ctx.waitFor(`screenshot ${click} written to its end`, () => {
        try {
          const name = readdirSync(folder).find((f) => NAME.test(f));
          return name && endsWithIend(join(folder, name)) ? join(folder, name) : null;
        } catch {
          return null;
        }
      }, { timeout: 30000 });
      if (click === 1) {
        await ctx.waitFor('the folder stored', () => {
          try {
            return JSON.parse(readFileSync(app.settingsPath, 'utf8')).screenshot_folder === folder;
          } catch {
            return false;
          }
        }, { timeout: 30000 });
      }
      const size = (await ctx.sh('identify', ['-format', '%w %h', file])).stdout.trim();
      if (size !== `${ctx.screen.width} ${ctx.screen.height}`) throw new Error(`screenshot is ${size}`);
      const left = await stripVariation(ctx, file);
      if (left > FLAT) throw new Error(`screenshot ${click} shows the toolbar (its strip varies by ${left})`);
      await toolbarShown(`the toolbar back after screenshot ${click}`);
      await ctx.sh('xdotool', ['mousemove', '--sync', 800, 600]);
    }
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    stopLoad();
    await app.stop();
  }
}

globalThis.appTest('the camera button saves a screenshot without the toolbar as a PNG, stores the folder and brings the toolbar back', async (ctx) => {
  await takeScreenshots(ctx, { clicks: 2, busy: false });
}, { setups: SETUPS });

// A busy machine delays the page, the window and the compositing manager
// alike; with and without a window manager and a compositor.
globalThis.appTest('screenshots leave the toolbar out on a busy machine', async (ctx) => {
  await takeScreenshots(ctx, { clicks: 3, busy: true });
}, { setups: ['default', 'openbox-plain', 'openbox'] });
