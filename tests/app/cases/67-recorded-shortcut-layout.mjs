// A shortcut recorded on a German keyboard answers to the keys that were
// pressed. There Y and Z have changed places: the key labelled Y is where a
// US keyboard has Z. The show/hide binding is recorded in the settings
// window with Ctrl+Alt+Y typed on that layout, stored as such, and then
// toggles the windows. xdotool types a key by the key code the layout
// gives it, as the keyboard would.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { overlayShown, saveKeymap } from '../keys.mjs';

// In the settings window's own pixels: the Shortcuts tab, and the recorder
// of its first row, the show/hide binding.
const SHORTCUTS_TAB = { x: 384, y: 71 };
const SHOW_HIDE_RECORDER = { x: 588, y: 158 };

function storedBinding(app) {
  try {
    return JSON.parse(readFileSync(app.settingsPath, 'utf8')).key_binding_show_hide_app;
  } catch {
    return undefined;
  }
}

globalThis.appTest('a shortcut recorded on a German layout answers to the keys pressed', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const restore = await saveKeymap(ctx, join(app.home, 'keymap.xkb'));
  try {
    const overlay = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const layout = await ctx.sh('setxkbmap', ['-layout', 'de']);
    if (layout.code !== 0) throw new Error(`setxkbmap failed: ${layout.stderr}`);

    const settings = await ctx.openSettings(overlay);
    await app.waitForOutput('[Morlith]: Settings page config', 30000);
    const at = async (point) => {
      const g = await ctx.windowGeometry(settings);
      await ctx.sh('xdotool', ['mousemove', '--sync', g.x + point.x, g.y + point.y, 'click', '1']);
    };
    // On a busy machine the page may still be drawing the tab when the
    // recorder is clicked: the keys then reach no recording, and go again.
    const before = storedBinding(app);
    let recorded = false;
    for (let attempt = 0; attempt < 3 && !recorded; attempt++) {
      await at(SHORTCUTS_TAB);
      await at(SHOW_HIDE_RECORDER);
      await ctx.sh('xdotool', ['key', 'ctrl+alt+y']);
      recorded = await ctx.waitFor('a show/hide binding recorded', () => storedBinding(app) !== before, { timeout: 5000 }).then(() => true, () => false);
    }
    if (!recorded) throw new Error('the recorder stored nothing');
    const stored = storedBinding(app);
    if (stored !== 'CmdOrCtrl+Alt+Y') throw new Error(`Ctrl+Alt+Y on the German layout stored as ${JSON.stringify(stored)}`);

    // The key labelled Y, where the US layout has Z: the settings window
    // gives way to the overlay, which the next press hides.
    await ctx.sh('xdotool', ['key', 'ctrl+alt+y']);
    await ctx.waitFor('the overlay shown by the recorded keys', async () =>
      (await overlayShown(ctx, app)) && !(await ctx.windowGeometry(settings)).mapped, { timeout: 5000 });
    await ctx.sh('xdotool', ['key', 'ctrl+alt+y']);
    await ctx.waitFor('the overlay hidden by the recorded keys', async () => !(await overlayShown(ctx, app)), { timeout: 5000 });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await restore();
    await app.stop();
  }
}, { setups: ['default', 'openbox'] });
