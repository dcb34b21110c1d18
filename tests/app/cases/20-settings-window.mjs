// The settings window as the program builds it: 700 x 760 logical pixels,
// fixed in size, without decorations, centred in the primary monitor's work
// area, and there again at every opening; and the overlay over the monitor
// it starts on (not the primary one) in physical pixels. Under GDK_SCALE=2
// every logical pixel is two of the screen's, so arithmetic done in the
// wrong unit shows. i3 maps a window again where its frame was, somewhere
// else at every opening. The Xfce panel takes rows off the work area, which
// GDK forgets while the overlay covers that monitor full screen, as it does
// whenever the settings window opens from it. Not on weston: its X window
// manager places every window itself and takes no position from a program
// (README).
const OPENINGS = 5;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const scaleOf = (ctx) => Number(ctx.env.GDK_SCALE ?? 1);

const whole = (ctx) => ({ x: 0, y: 0, ...ctx.screen });
// The overlay starts at (0, 0), so that is its monitor; the primary one may
// be another.
const overlayMonitor = (ctx) => ctx.desktop.setup.monitors?.find((m) => m.x === 0 && m.y === 0) ?? whole(ctx);
const primaryMonitor = (ctx) => ctx.desktop.setup.monitors?.find((m) => m.primary) ?? whole(ctx);

// A window manager publishes the work area; without one it is the monitor.
async function workArea(ctx) {
  const monitor = primaryMonitor(ctx);
  const r = await ctx.sh('xprop', ['-root', '_NET_WORKAREA']);
  const m = r.stdout.match(/= (\d+), (\d+), (\d+), (\d+)/);
  if (!m) return monitor;
  const [x, y] = [Math.max(+m[1], monitor.x), Math.max(+m[2], monitor.y)];
  return {
    x, y,
    width: Math.min(+m[1] + +m[3], monitor.x + monitor.width) - x,
    height: Math.min(+m[2] + +m[4], monitor.y + monitor.height) - y,
  };
}

globalThis.appTest('the settings window opens at 700 x 760, fixed, undecorated and centred in the work area; the overlay covers its monitor', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    const scale = scaleOf(ctx);
    const overlay = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    const monitor = overlayMonitor(ctx);
    await ctx.waitFor('the overlay over its monitor', async () => {
      const g = await ctx.windowGeometry(overlay);
      return g.mapped && g.x === monitor.x && g.y === monitor.y && g.width === monitor.width && g.height === monitor.height;
    }).catch(async (error) => {
      error.message += ` (overlay ${JSON.stringify(await ctx.windowGeometry(overlay))}, monitor ${JSON.stringify(monitor)})`;
      throw error;
    });
    await app.waitForOutput('[Morlith]: Main page loading...');

    const settings = await ctx.openSettings(overlay);
    const width = 700 * scale;
    const height = 760 * scale;
    const area = await workArea(ctx);
    // Centred in logical pixels, as the window is placed.
    const logical = (v) => Math.trunc(v / scale);
    const want = {
      x: (logical(area.x) + Math.trunc((logical(area.width) - 700) / 2)) * scale,
      y: (logical(area.y) + Math.trunc((logical(area.height) - 760) / 2)) * scale,
    };
    // Where the window manager leaves it: the same rectangle on two looks.
    const settled = async (id, what) => {
      let last = null;
      return ctx.waitFor(`${what}: the settings window shown at its size and still`, async () => {
        const now = await ctx.windowGeometry(id);
        const same = last && now.mapped && now.x === last.x && now.y === last.y;
        last = now.mapped && now.width === width && now.height === height ? now : null;
        if (!same) await sleep(400);
        return same ? now : null;
      }).catch(async (error) => {
        error.message += ` (settings ${JSON.stringify(await ctx.windowGeometry(id))}, want ${width}x${height})`;
        throw error;
      });
    };
    const centred = async (id, what) => {
      const g = await settled(id, what);
      if (g.x !== want.x || g.y !== want.y) throw new Error(`${what}: settings window at ${g.x},${g.y}, want ${want.x},${want.y} in ${JSON.stringify(area)}`);
    };
    await centred(settings, 'opening 1');

    const hints = await ctx.windowProperty(settings, 'WM_NORMAL_HINTS');
    for (const bound of ['minimum', 'maximum']) {
      if (!hints.includes(`program specified ${bound} size: ${width} by ${height}`)) throw new Error(`not fixed at ${width}x${height}: ${hints}`);
    }
    // The Motif hints: flags, functions, decorations (none), ...
    const motif = await ctx.windowProperty(settings, '_MOTIF_WM_HINTS');
    if (!/= 0x2, 0x0, 0x0/.test(motif)) throw new Error(`decorated: ${motif.trim()}`);

    // Closed by the show/hide key, which gives the overlay back, and opened
    // again from it.
    await app.waitForOutput('[Morlith]: Settings page config', 30000);
    for (let opening = 2; opening <= OPENINGS; opening++) {
      await ctx.sh('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+d']);
      await ctx.waitFor(`before opening ${opening}: the settings window hidden and the overlay shown`, async () =>
        !(await ctx.windowGeometry(settings)).mapped && (await ctx.windowGeometry(overlay)).mapped, { timeout: 10000 });
      const again = await ctx.openSettings(overlay);
      if (again !== settings) throw new Error(`opening ${opening}: another settings window ${again}, not ${settings}`);
      await centred(settings, `opening ${opening}`);
    }

    const exit = await app.stop();
    if (exit.signal !== 'SIGTERM') throw new Error(`not ended by SIGTERM: ${JSON.stringify(exit)}`);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    await app.stop();
    throw error;
  }
}, { setups: ['default', 'openbox', 'two-monitors-scale-2', 'i3', 'xfwm4'] });
