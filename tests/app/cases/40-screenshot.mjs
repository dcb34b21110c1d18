import { spawn } from 'node:child_process';
import { lstatSync, mkdirSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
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

// Waits until the root window shows the toolbar.
function toolbarWatch(ctx, app) {
  const again = join(app.home, 'again.png');
  return (what) => ctx.waitFor(what, async () => {
    await ctx.sh('import', ['-window', 'root', again]);
    return (await stripVariation(ctx, again)) > 5 * FLAT;
  });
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
    const toolbarShown = toolbarWatch(ctx, app);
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

// The names of pictures are predictable to the second. Links planted under
// the coming seconds' names (to a file of the user's) are neither followed
// nor replaced, and no picture replaces another: every click adds a file.
globalThis.appTest('camera clicks add a new picture each, passing over planted links and taken names', async (ctx) => {
  const app = new ctx.Program(ctx.binary, {
    prepare: (home) => {
      mkdirSync(join(home, 'Pictures', 'Screenshots'), { recursive: true });
      writeFileSync(join(home, '.config', 'user-dirs.dirs'), 'XDG_PICTURES_DIR="$HOME/Pictures"\n');
    },
  });
  const folder = join(app.home, 'Pictures', 'Screenshots');
  const victim = join(app.home, 'notes.txt');
  writeFileSync(victim, 'the user\'s own notes');
  const stamp = (ms) => new Date(ms).toISOString().slice(0, 19).replaceAll(':', '-');
  const planted = new Set();
  for (let s = 0; s < 180; s++) {
    const name = `Orvanta_${stamp(Date.now() + s * 1000)}.png`;
    symlinkSync(victim, join(folder, name));
    planted.add(name);
  }
  const CLICKS = 3;
  const pictures = () => readdirSync(folder).filter((f) => !planted.has(f) && /^Orvanta_.*\.png$/.test(f));
  try {
    await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const toolbarShown = toolbarWatch(ctx, app);
    await toolbarShown('the toolbar on screen');
    for (let click = 1; click <= CLICKS; click++) {
      await ctx.sh('xdotool', ['mousemove', '--sync', CAMERA.x, CAMERA.y, 'click', '1']);
      await ctx.waitFor(`picture ${click} written to its end`, () => {
        const files = pictures();
        return files.length === click && files.every((f) => endsWithIend(join(folder, f)));
      }, { timeout: 30000 });
      await ctx.sh('xdotool', ['mousemove', '--sync', 800, 600]);
      await toolbarShown(`the toolbar back after picture ${click}`);
    }
    for (const name of pictures()) {
      if (!/^Orvanta_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d+\.png$/.test(name)) throw new Error(`picture named ${name}`);
      if (lstatSync(join(folder, name)).isSymbolicLink()) throw new Error(`${name} is a link`);
    }
    for (const name of planted) {
      if (!lstatSync(join(folder, name)).isSymbolicLink()) throw new Error(`the link ${name} was replaced`);
    }
    if (readFileSync(victim, 'utf8') !== 'the user\'s own notes') throw new Error('the linked file was written');
  } catch (error) {
    error.message += `\n${app.describe()}\n${readdirSync(folder).join('\n')}`;
    throw error;
  } finally {
    await app.stop();
  }
});
