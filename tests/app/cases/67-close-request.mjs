// The window manager's close (Alt+F4, its close button, a pager's close) as
// wmctrl asks for it: the manager sends the window WM_DELETE_WINDOW. The
// settings window's close hides it and gives the overlay back, as its own
// close button does, and it opens again; the overlay's close quits the
// program, as the toolbar's close button does, with exit code 0.
import { overlayShown } from '../keys.mjs';

const closeWindow = (ctx, id) => ctx.sh('wmctrl', ['-i', '-c', `0x${Number(id).toString(16)}`]);

globalThis.appTest('a close from the window manager hides the settings window and gives the overlay back, and quits from the overlay', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    const overlay = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    let settings = null;
    for (let opening = 1; opening <= 2; opening++) {
      const what = `opening ${opening}`;
      const id = await ctx.openSettings(overlay);
      if (settings && id !== settings) throw new Error(`${what}: another settings window ${id}, not ${settings}`);
      settings = id;
      await ctx.waitFor(`${what}: the settings window shown and the overlay hidden`, async () =>
        (await ctx.windowGeometry(settings)).mapped && !(await ctx.windowGeometry(overlay)).mapped, { timeout: 10000 });
      await app.waitForOutput('[Morlith]: Settings page config', 30000);
      const r = await closeWindow(ctx, settings);
      if (r.code !== 0) throw new Error(`wmctrl: ${r.stderr}`);
      await ctx.waitFor(`${what}: closed by the window manager, the settings window hidden and the overlay shown`, async () =>
        !(await ctx.windowGeometry(settings)).mapped && (await ctx.windowGeometry(overlay)).mapped, { timeout: 10000 });
      if (app.exit) throw new Error(`${what}: the program ended: ${JSON.stringify(app.exit)}`);
    }

    const r = await closeWindow(ctx, overlay);
    if (r.code !== 0) throw new Error(`wmctrl: ${r.stderr}`);
    const exit = await ctx.waitFor('the program to end by itself', () => app.exit, { timeout: 15000 });
    if (exit.code !== 0 || exit.signal !== null) throw new Error(`ended with ${JSON.stringify(exit)}`);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['openbox', 'xfwm4', 'i3'] });

// On a Wayland desktop the compositor's close (sway's kill) asks the same
// of the settings window; the overlay is a layer surface nobody closes.
async function sway(ctx, ...args) {
  const r = await ctx.sh('swaymsg', ['-s', ctx.env.SWAYSOCK, ...args]);
  if (r.code !== 0) throw new Error(`swaymsg ${args.join(' ')}: ${r.stdout}${r.stderr}`);
  return r.stdout;
}

function settingsNodes(tree, found = []) {
  if (tree.name === 'Orvanta Settings' && (tree.type === 'con' || tree.type === 'floating_con')) found.push(tree);
  for (const child of [...(tree.nodes ?? []), ...(tree.floating_nodes ?? [])]) settingsNodes(child, found);
  return found;
}

globalThis.appTest('the compositor\'s close of the settings window hides it and gives the overlay back', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const settingsShown = async () => settingsNodes(JSON.parse(await sway(ctx, '-t', 'get_tree'))).length === 1;
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay shown', () => overlayShown(ctx, app));
    for (let opening = 1; opening <= 2; opening++) {
      const what = `opening ${opening}`;
      await ctx.sh('wtype', ['-M', 'ctrl', '-k', 'comma', '-m', 'ctrl']);
      await ctx.waitFor(`${what}: the settings window shown`, settingsShown);
      await app.waitForOutput('[Morlith]: Settings page config', 30000);
      await sway(ctx, '[title="^Orvanta Settings$"]', 'kill');
      await ctx.waitFor(`${what}: closed by the compositor, the settings window gone and the overlay shown`, async () =>
        !(await settingsShown()) && (await overlayShown(ctx, app)), { timeout: 10000 });
      if (app.exit) throw new Error(`${what}: the program ended: ${JSON.stringify(app.exit)}`);
    }
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['sway'] });
