// Settings the program cannot load: the overlay stays full screen and above
// everything but shows nothing, so it must let the desktop have every click
// and key, say once on standard error why and what to do, and come back with
// the tray's "Reset to Original".
import { spawn } from 'node:child_process';
import { chownSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chooseTrayEntry } from '../tray.mjs';

const FOLDER = ['.config', 'br.kelbrin.orvanta'];
const UNLOADABLE = [
  ['one byte of invalid UTF-8', (home) => writeFileSync(join(home, ...FOLDER, 'settings.json'), Buffer.from('{"theme":"d\xffrk"}', 'latin1'))],
  ['JSON nested deeper than the bound', (home) => writeFileSync(join(home, ...FOLDER, 'settings.json'), `{"a":${'['.repeat(200)}${']'.repeat(200)}}`)],
  // The tests run as root: nobody's folder is another user's.
  ['a settings folder of another user', (home) => chownSync(join(home, ...FOLDER), 65534, 65534)],
];
const NOTICE = '[Orvanta] Settings could not be loaded (';
const GAVE_UP = '[Morlith]: Settings unavailable; toolbar will not render';
// The close button of the default horizontal toolbar (05-quit.mjs).
const CLOSE = { x: 1103, y: 28 };
// Where the other program's window lies, under the overlay.
const OTHER = { x: 400, y: 300, width: 240, height: 160 };

const here = dirname(fileURLToPath(import.meta.url));

// A panel's StatusNotifier watcher on the set-up's bus, so the program's tray
// icon can be found and its menu used as a panel does.
async function startTrayWatcher(ctx, folder) {
  const binary = join(folder, 'status-notifier-watcher');
  const flags = (await ctx.sh('pkg-config', ['--cflags', '--libs', 'gio-2.0'])).stdout.trim().split(/\s+/);
  const built = await ctx.sh('cc', ['-O', '-o', binary, join(here, '..', 'tools', 'status-notifier-watcher.c'), ...flags], { timeout: 60000 });
  if (built.code !== 0) throw new Error(`the watcher did not build: ${built.stderr}`);
  // It ends when its standard input closes.
  const child = spawn(binary, [], { env: { ...process.env, ...ctx.env }, stdio: ['pipe', 'pipe', 'pipe'] });
  const watcher = { items: [], output: '', stop: () => child.kill('SIGTERM') };
  child.stdout.on('data', (d) => {
    watcher.output += d;
    watcher.items = [...watcher.output.matchAll(/^item (\S+) (\S+)$/gm)].map((m) => ({ name: m[1], path: m[2] }));
  });
  await ctx.waitFor('the StatusNotifier watcher', () => watcher.output.startsWith('ready'));
  return watcher;
}

const count = (text, part) => text.split(part).length - 1;

globalThis.appTest('settings it cannot load leave the desktop usable, say so once, and come back with the tray reset', async (ctx) => {
  const scratch = ctx.desktop.home;
  const watcher = await startTrayWatcher(ctx, scratch);
  try {
    for (const [what, spoil] of UNLOADABLE) {
      const events = join(scratch, `events-${UNLOADABLE.findIndex(([w]) => w === what)}.log`);
      writeFileSync(events, '');
      // xev records what its window gets: the clicks and keys that passed the overlay.
      const other = ctx.launch('sh', ['-c', 'exec xev -geometry "$1" -event button -event keyboard >"$0"', events,
        `${OTHER.width}x${OTHER.height}+${OTHER.x}+${OTHER.y}`]);
      await ctx.waitFor('the other window', () => ctx.findWindow('Event Tester'));
      const since = watcher.items.length;
      const app = new ctx.Program(ctx.binary, {
        prepare: (home) => {
          mkdirSync(join(home, ...FOLDER), { recursive: true, mode: 0o700 });
          spoil(home);
        },
      });
      const received = () => readFileSync(events, 'utf8');
      try {
        await app.waitForOutput(GAVE_UP, 30000);
        await ctx.waitFor('the notice on standard error', () => app.stderr.includes(NOTICE), { timeout: 10000 });
        const overlay = await ctx.waitFor('the overlay', () => ctx.findWindow('Orvanta'));
        const geometry = await ctx.windowGeometry(overlay);
        if (!geometry.mapped || geometry.width !== ctx.screen.width) throw new Error(`the overlay is not over the screen: ${JSON.stringify(geometry)}`);

        const at = [OTHER.x + OTHER.width / 2, OTHER.y + OTHER.height / 2];
        await ctx.sh('xdotool', ['mousemove', '--sync', ...at.map(String), 'click', '1']);
        await ctx.waitFor('the click in the other window', () => received().includes('ButtonPress'), { timeout: 5000 });
        await ctx.sh('xdotool', ['key', 'a']);
        await ctx.waitFor('the key in the other window', () => received().includes('KeyPress'), { timeout: 5000 });
        const notice = app.stderr.split('\n').find((line) => line.startsWith(NOTICE));
        if (!/the overlay shows nothing and lets every click and key through\. "Reset to Original" in the tray menu/.test(notice)) {
          throw new Error(`the notice does not say what to do: ${notice}`);
        }
        if (count(app.stderr, NOTICE) !== 1) throw new Error('the notice came more than once');

        // The reset writes the defaults (where the folder allows it) and sends
        // them: the toolbar is back and takes clicks.
        const item = await ctx.waitFor('the tray icon registered', () => watcher.items[since]);
        await chooseTrayEntry(ctx, item, 'Reset to Original');
        await app.waitForOutput('[Morlith]: Main page settings', 15000);
        // Until the App is drawn and takes input, a click goes to the desktop;
        // each try comes from elsewhere, as a move to where the pointer is
        // already would wait for a motion that never comes.
        await ctx.waitFor('the toolbar taking a click', async () => {
          await ctx.sh('xdotool', ['mousemove', '--sync', String(CLOSE.x - 200), String(CLOSE.y + 200)]);
          await ctx.sh('xdotool', ['mousemove', '--sync', String(CLOSE.x), String(CLOSE.y), 'click', '1']);
          return app.stdout.includes('Renderer -> Main: Invoke Quit App');
        }, { timeout: 15000, interval: 300 });
        const exit = await ctx.waitFor('the program to end by itself', () => app.exit, { timeout: 15000 });
        if (exit.code !== 0) throw new Error(`ended with ${JSON.stringify(exit)}`);
        if (count(app.stderr, NOTICE) !== 1) throw new Error('the notice came again');
      } catch (error) {
        error.message = `${what}: ${error.message}\nother window got: ${received().slice(0, 400)}\n${app.describe()}`;
        throw error;
      } finally {
        await app.stop();
        await other.stop();
      }
    }
  } finally {
    watcher.stop();
  }
}, { setups: ['default', 'openbox'] });
