// A screenshot where no capture path answers (a Wayland session with no
// screencopy, no portal and no GNOME Shell on the bus): the camera button
// saves nothing and the reason is one line on standard error.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// The toolbar's camera button, in the default horizontal layout at 5,5.
const CAMERA = { x: 1023, y: 28 };
const LINE = /^\[Orvanta\] take_screenshot failed: .+$/m;

// What the output shows, not what X reports, says the overlay has its final
// place: the drawing border at the left edge and the toolbar's camera.
async function onOutput(ctx, seat) {
  const mean = async (w, h, x, y) => Number.parseFloat((await ctx.sh('import',
    ['-window', 'root', '-crop', `${w}x${h}+${x}+${y}`, '-format', '%[fx:mean]', 'info:'], seat)).stdout);
  await ctx.waitFor('the overlay\'s picture over the whole output', async () =>
    (await mean(1, 40, 1, 430)) > 0.6 && (await mean(20, 20, CAMERA.x - 10, CAMERA.y - 10)) > 0.15, { timeout: 20000 });
}

globalThis.appTest('a screenshot no capture path answers saves nothing and says why on standard error', async (ctx) => {
  const app = new ctx.Program(ctx.binary, {
    prepare: (home) => {
      mkdirSync(join(home, 'Pictures'), { recursive: true });
      writeFileSync(join(home, '.config', 'user-dirs.dirs'), 'XDG_PICTURES_DIR="$HOME/Pictures"\n');
    },
  });
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    // The toolbar is where it is looked for once the overlay is over the screen.
    await ctx.waitFor('the overlay over the screen', async () => {
      const g = await ctx.windowGeometry(id);
      return g.mapped && g.x === 0 && g.y === 0 && g.width === ctx.screen.width && g.height === ctx.screen.height;
    });
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    // On weston, through its seat: its XWayland takes no pointer of its own.
    const outer = ctx.desktop.outerDisplay;
    const seat = outer ? { env: { DISPLAY: outer } } : {};
    await onOutput(ctx, seat);
    // weston picks the window under the pointer when the pointer moves, not
    // when a window moves under it: come onto the button from beside it.
    await ctx.sh('xdotool', ['mousemove', '--sync', CAMERA.x, CAMERA.y + 80], seat);
    await ctx.sh('xdotool', ['mousemove', '--sync', CAMERA.x, CAMERA.y, 'click', '1'], seat);
    await ctx.waitFor('the failure on standard error', () => LINE.test(app.stderr), { timeout: 30000 });
    const lines = app.stderr.split('\n').filter((l) => l.startsWith('[Orvanta] take_screenshot failed'));
    if (lines.length !== 1) throw new Error(`${lines.length} failure lines`);
    const folder = join(app.home, 'Pictures', 'Screenshots');
    let written = [];
    try {
      written = readdirSync(folder);
    } catch {
      // No folder: nothing written either.
    }
    if (written.length) throw new Error(`written: ${written.join(', ')}`);
    let stored = '';
    try {
      stored = JSON.parse(readFileSync(app.settingsPath, 'utf8')).screenshot_folder ?? '';
    } catch {
      // No settings file: no folder stored.
    }
    if (stored) throw new Error(`folder stored: ${stored}`);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['weston'] });
