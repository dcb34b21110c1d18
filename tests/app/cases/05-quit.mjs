// Quitting as the user does: the toolbar's close button and the tray's Quit
// end the process by itself, with exit code 0, and leave the settings file
// as it was.
import { readFileSync } from 'node:fs';
import { chooseTrayEntry } from '../tray.mjs';

// The close button of the default horizontal toolbar at 5,5: two buttons
// (36 px and a 4 px gap each) to the right of the camera.
const CLOSE = { x: 1103, y: 28 };

function settingsText(app) {
  try {
    return readFileSync(app.settingsPath, 'utf8');
  } catch {
    return null;
  }
}

// Starts the program, lets its start-up settle, does `quit` and sees the
// process end on its own.
async function quitsCleanly(ctx, quit) {
  const app = new ctx.Program(ctx.binary);
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    // The start-up task's broadcast comes about half a second in.
    await new Promise((r) => setTimeout(r, 1500));
    const before = settingsText(app);
    await quit(app);
    const exit = await ctx.waitFor('the program to end by itself', () => app.exit, { timeout: 15000 });
    if (exit.code !== 0 || exit.signal !== null) throw new Error(`ended with ${JSON.stringify(exit)}`);
    if (settingsText(app) !== before) throw new Error('the settings file changed on the way out');
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}

globalThis.appTest('the toolbar close button ends the program with exit code 0', async (ctx) => {
  await quitsCleanly(ctx, async (app) => {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await ctx.sh('xdotool', ['windowfocus', '--sync', id]);
    await ctx.sh('xdotool', ['mousemove', '--sync', CLOSE.x, CLOSE.y, 'click', '1']);
    await app.waitForOutput('Renderer -> Main: Invoke Quit App', 10000);
  });
}, { setups: ['default', 'openbox'] });

// The set-up's StatusNotifier watcher lists the tray icons as they register;
// a panel would show this one's menu, and the user picks Quit in it.
globalThis.appTest('the tray Quit entry ends the program with exit code 0', async (ctx) => {
  const since = ctx.desktop.trayItems.length;
  await quitsCleanly(ctx, async () => {
    const item = await ctx.waitFor('the tray icon registered', () => ctx.desktop.trayItems[since]);
    await chooseTrayEntry(ctx, item, 'Quit', { endsProgram: true });
  });
}, { setups: ['sway'] });
