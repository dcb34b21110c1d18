// The show/hide key, pressed as a user presses it: every press toggles the
// overlay, whether or not its release reached the program (behind a
// compositor the focus moves with the toggle and takes the release along),
// a held key toggles once, and the key still works after the keyboard map
// has changed.
import { join } from 'node:path';
import { holdOnSeat, overlayShown, pressUntil, saveKeymap, seat } from '../keys.mjs';

const PRESSES = 10;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// X sees keys only while weston gives one of its windows the keyboard, and
// once the overlay is gone it gives none: the user clicks another window
// first, with weston's own pointer (again if weston was still taking the
// overlay away). weston picks the window under the pointer only when the
// pointer moves.
async function keyboardToX(ctx) {
  if (!ctx.desktop.outerDisplay) return;
  const other = await ctx.findWindow('Other window');
  const g = await ctx.windowGeometry(other);
  const focused = async () => (await ctx.sh('xdotool', ['getwindowfocus'])).stdout.trim() === String(other);
  for (let attempt = 0; attempt < 10; attempt++) {
    await ctx.sh('xdotool', ['mousemove', '--sync', g.x - 20, g.y - 20, 'mousemove', '--sync', g.x + 40, g.y + 40, 'click', '1'], seat(ctx));
    if (await ctx.waitFor('the other window focused', focused, { timeout: 400 }).then(() => true, () => false)) return;
  }
  throw new Error('the other window never got the keyboard');
}

globalThis.appTest('every press of the show/hide key toggles the overlay, and a held one toggles it once', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay shown', () => overlayShown(ctx, app));
    let shown = true;
    const toggled = [];
    for (let press = 0; press < PRESSES; press++) {
      if (!shown) await keyboardToX(ctx);
      const flipped = await pressUntil(ctx, 'ctrl+shift+d', async () => (await overlayShown(ctx, app)) !== shown);
      if (flipped) shown = !shown;
      toggled.push(flipped);
    }
    if (toggled.includes(false)) throw new Error(`presses that toggled the overlay: ${toggled.join(' ')}`);

    // Held past the desktop's repeat delay: one toggle, not a flicker.
    if (!shown) await keyboardToX(ctx);
    await ctx.sh('xdotool', ['keydown', 'ctrl+shift+d'], seat(ctx));
    await sleep(1200);
    await ctx.sh('xdotool', ['keyup', 'ctrl+shift+d'], seat(ctx));
    await sleep(300);
    if ((await overlayShown(ctx, app)) === shown) throw new Error('a held show/hide key did not toggle the overlay once');
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['default', 'openbox', 'weston'] });

// D moves to another key code: swapped with A by xmodmap, or under the
// Dvorak layout.
const CHANGES = [
  ['xmodmap', ['-e', 'keycode 40 = a A', '-e', 'keycode 38 = d D']],
  ['setxkbmap', ['-layout', 'us', '-variant', 'dvorak']],
];

globalThis.appTest('the show/hide key still toggles the overlay after the keyboard map changed', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const restore = await saveKeymap(ctx, join(app.home, 'keymap.xkb'));
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay shown', () => overlayShown(ctx, app));
    let shown = true;
    for (const [cmd, args] of CHANGES) {
      const changed = await ctx.sh(cmd, args);
      if (changed.code !== 0) throw new Error(`${cmd} failed: ${changed.stderr}`);
      // The program hears of the change by an event of its own connection.
      await sleep(500);
      for (let press = 0; press < 2; press++) {
        await ctx.sh('xdotool', ['key', 'ctrl+shift+d']);
        await ctx.waitFor(`after ${cmd}, the overlay ${shown ? 'hidden' : 'shown'} by the key`, async () => (await overlayShown(ctx, app)) !== shown, { timeout: 3000 });
        shown = !shown;
      }
    }
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await restore();
    await app.stop();
  }
}, { setups: ['default', 'openbox'] });

// On sway the overlay is a Wayland surface: X, and with it the shortcut,
// hears keys only while an X window has the keyboard. The key shows the
// overlay from an xterm, held for a moment as a finger holds it, and its
// release goes to the overlay; a double Escape gives the keyboard back.
globalThis.appTest('every press of the show/hide key from an X window shows the wlroots overlay', async (ctx) => {
  const xterm = ctx.launch('xterm', ['-title', 'Other window', '-e', 'sleep', '100000']);
  const app = new ctx.Program(ctx.binary);
  try {
    const other = await ctx.waitFor('the xterm', () => ctx.findWindow('Other window'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay shown', () => overlayShown(ctx, app));
    for (let show = 0; show < PRESSES / 2; show++) {
      await holdOnSeat(ctx, 'escape', 20);
      await sleep(80);
      await holdOnSeat(ctx, 'escape', 20);
      await ctx.waitFor(`the overlay hidden by double Escape ${show + 1}`, async () => !(await overlayShown(ctx, app)), { timeout: 3000 });
      await ctx.waitFor('the xterm focused', async () => (await ctx.sh('xdotool', ['getwindowfocus'])).stdout.trim() === String(other), { timeout: 3000 });
      await holdOnSeat(ctx, 'ctrl+shift+d', 300);
      await ctx.waitFor(`the overlay shown by press ${show + 1} of the key`, () => overlayShown(ctx, app), { timeout: 3000 });
    }
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
    await xterm.stop();
  }
}, { setups: ['sway'] });
