// The overlay holds exactly its monitor's rectangle on every desktop, at
// start and through hides and shows, above another program's window and on
// every workspace. sway is not here: there the overlay is a layer surface
// the compositor lays over the output (70-wayland).
import { rootChildren, topLevelOf } from '../harness.mjs';

const ALL_WORKSPACES = /0xffffffff|4294967295/;
const HINTS = ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_SKIP_PAGER'];
const CYCLES = 3;

const monitorOf = (ctx) => ctx.desktop.setup.monitors?.find((m) => m.x === 0 && m.y === 0) ?? { x: 0, y: 0, ...ctx.screen };

async function key(ctx, keys) {
  await ctx.sh('xdotool', ['key', '--clearmodifiers', keys]);
}

async function exactlyOver(ctx, id, what) {
  const m = monitorOf(ctx);
  await ctx.waitFor(`${what}: the overlay exactly over its monitor`, async () => {
    const g = await ctx.windowGeometry(id);
    return g.mapped && g.x === m.x && g.y === m.y && g.width === m.width && g.height === m.height;
  }, { timeout: 10000 }).catch(async (error) => {
    error.message += ` (overlay ${JSON.stringify(await ctx.windowGeometry(id))}, monitor ${JSON.stringify(m)})`;
    throw error;
  });
}

async function aboveOther(ctx, id, other, what) {
  if (!other) return;
  const env = ctx.desktop.processEnv;
  const [overlay, xterm] = [await topLevelOf(id, env), await topLevelOf(other, env)];
  await ctx.waitFor(`${what}: the overlay above the other window`, async () => {
    const order = await rootChildren(env);  // top first
    return order.indexOf(overlay) >= 0 && order.indexOf(overlay) < order.indexOf(xterm);
  }, { timeout: 5000 });
}

async function everyWorkspace(ctx, id, what) {
  const setup = ctx.desktop.setup;
  if (setup.workspaces === false) return;
  const state = await ctx.windowProperty(id, '_NET_WM_STATE');
  // Without a window manager the states are the ones the program wrote.
  // xfwm4 keeps a full-screen window above others without saying so in its
  // states (the activation case holds it there).
  const shownAbove = ctx.setup === 'xfwm4' && state.includes('_NET_WM_STATE_FULLSCREEN');
  const wanted = (setup.windowManager ? HINTS : [...HINTS, '_NET_WM_STATE_STICKY']).filter((hint) => !(shownAbove && hint === '_NET_WM_STATE_ABOVE'));
  for (const hint of wanted) if (!state.includes(hint)) throw new Error(`${what}: missing ${hint} in ${state.trim()}`);
  if (!setup.windowManager) return;
  const desktop = await ctx.windowProperty(id, '_NET_WM_DESKTOP');
  if (!ALL_WORKSPACES.test(desktop)) throw new Error(`${what}: not on all workspaces: ${desktop.trim()}`);
}

// The keys go where the user looks: the overlay has the keyboard first.
async function focused(ctx, id, what) {
  await ctx.waitFor(`${what}: window ${id} focused`, async () => (await ctx.sh('xdotool', ['getwindowfocus'])).stdout.trim() === String(id), { timeout: 5000 });
}

async function mapped(ctx, id, want, what) {
  await ctx.waitFor(`${what}: overlay ${want ? 'viewable' : 'hidden'}`, async () => (await ctx.windowGeometry(id)).mapped === want, { timeout: 10000 });
}

const X_SETUPS = ['default', 'dmabuf-off', 'gpu-painting', 'acceleration-off', 'openbox', 'openbox-dmabuf-off', 'openbox-plain', 'two-monitors-scale-2', 'i3', 'xfwm4', 'weston'];

globalThis.appTest('the overlay covers exactly its monitor at start and after every hide and show, above another window and on every workspace', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    const other = ctx.desktop.setup.otherWindow ? await ctx.findWindow('Other window') : null;
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await exactlyOver(ctx, id, 'at start');
    await aboveOther(ctx, id, other, 'at start');
    await everyWorkspace(ctx, id, 'at start');
    for (let cycle = 1; cycle <= CYCLES; cycle++) {
      const what = `after hide and show ${cycle}`;
      await focused(ctx, id, `before hide ${cycle}`);
      await key(ctx, 'ctrl+shift+d');
      await mapped(ctx, id, false, what);
      // X sees keys only while weston gives one of its windows the
      // keyboard, and once the overlay is gone it gives none: the user
      // switches to a window first, on weston's own keyboard.
      if (ctx.desktop.outerDisplay) {
        await ctx.sh('xdotool', ['key', 'super+Tab'], { env: { DISPLAY: ctx.desktop.outerDisplay } });
        await focused(ctx, other, `the other window, before show ${cycle}`);
      }
      await key(ctx, 'ctrl+shift+d');
      await mapped(ctx, id, true, what);
      await exactlyOver(ctx, id, what);
      await aboveOther(ctx, id, other, what);
      await everyWorkspace(ctx, id, what);
    }
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: X_SETUPS });

// Where the overlay is full screen (xfwm4 leaves the panel's rows out of an
// ordinary window's reach), a window manager stacks it with ordinary
// windows once another one is active, unless it still counts it as above.
globalThis.appTest('after hides and shows the overlay stays above a window the user activates', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    const other = await ctx.findWindow('Other window');
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await exactlyOver(ctx, id, 'at start');
    for (let cycle = 0; cycle <= CYCLES; cycle++) {
      const what = cycle ? `after hide and show ${cycle}` : 'at start';
      if (cycle) {
        await key(ctx, 'ctrl+shift+d');
        await mapped(ctx, id, false, what);
        await key(ctx, 'ctrl+shift+d');
        await mapped(ctx, id, true, what);
        await exactlyOver(ctx, id, what);
      }
      await ctx.sh('xdotool', ['windowactivate', other]);
      await focused(ctx, other, `${what}: the other window activated`);
      await aboveOther(ctx, id, other, `${what}, the other window active`);
    }
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['openbox', 'xfwm4'] });
