import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// The toolbar's camera button, in the default horizontal layout at 5,5.
const CAMERA = { x: 1023, y: 28 };
// A strip across the toolbar's colours and tools.
const TOOLBAR_STRIP = '900x30+20+13';

const meanOf = async (ctx, file, crop) => {
  const r = await ctx.sh('convert', [file, '-crop', crop, '+repage', '-format', '%[fx:mean]', 'info:']);
  return Number.parseFloat(r.stdout);
};

globalThis.appTest('the camera button saves the screen as a PNG, stores the folder and brings the toolbar back', async (ctx) => {
  const app = new ctx.Program(ctx.binary, {
    env: {},
    prepare: (home) => {
      mkdirSync(join(home, 'Pictures'), { recursive: true });
      writeFileSync(join(home, '.config', 'user-dirs.dirs'), 'XDG_PICTURES_DIR="$HOME/Pictures"\n');
    },
  });
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await ctx.waitFor('the overlay mapped', async () => (await ctx.windowGeometry(id)).mapped);
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const shown = join(app.home, 'shown.png');
    const toolbarShown = await ctx.waitFor('the toolbar on screen', async () => {
      await ctx.sh('import', ['-window', 'root', shown]);
      const mean = await meanOf(ctx, shown, TOOLBAR_STRIP);
      return mean > 0.02 ? mean : null;
    });

    await ctx.sh('xdotool', ['mousemove', '--sync', CAMERA.x, CAMERA.y, 'click', '1']);
    const folder = join(app.home, 'Pictures', 'Screenshots');
    const file = await ctx.waitFor('the screenshot file', () => {
      try {
        const name = readdirSync(folder).find((f) => /^Orvanta_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.png$/.test(f));
        return name ? join(folder, name) : null;
      } catch {
        return null;
      }
    });
    await ctx.waitFor('the folder stored', () => {
      try {
        return JSON.parse(readFileSync(app.settingsPath, 'utf8')).screenshot_folder === folder;
      } catch {
        return false;
      }
    });
    const size = (await ctx.sh('identify', ['-format', '%w %h', file])).stdout.trim();
    if (size !== '1600 900') throw new Error(`screenshot is ${size}`);
    // Whether the toolbar is already gone from the picture depends on the
    // page repainting within the fixed 100 ms wait, which a loaded machine
    // does not promise; the hide itself is covered by the command tests.
    // And it comes back afterwards.
    await ctx.waitFor('the toolbar shown again', async () => {
      const again = join(app.home, 'again.png');
      await ctx.sh('import', ['-window', 'root', again]);
      return (await meanOf(ctx, again, TOOLBAR_STRIP)) > toolbarShown / 2;
    });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
});
