// The overlay under a real stacking window manager with a compositor and
// another program's window open: it covers the screen and is the topmost
// window, stays on every workspace through hides and shows, comes back above
// a full-screen window, and the settings window opens on top inside the
// screen and gives the overlay back when it closes.

const ALL_WORKSPACES = /0xffffffff|4294967295/;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function topmost(ctx, id, what) {
  await ctx.waitFor(`${what}: the overlay topmost`, async () => {
    const order = await ctx.stackingOrder();
    return order.length > 0 && order[order.length - 1] === Number(id);
  }, { timeout: 5000 }).catch(async (error) => {
    error.message += ` (stacking ${(await ctx.stackingOrder()).map((n) => n.toString(16)).join(' ')}, overlay ${Number(id).toString(16)})`;
    throw error;
  });
}

async function mapped(ctx, id, want, what) {
  await ctx.waitFor(`${what}: window ${id} ${want ? 'viewable' : 'hidden'}`, async () => (await ctx.windowGeometry(id)).mapped === want, { timeout: 10000 });
}

async function toggle(ctx, id, what) {
  await ctx.sh('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+d']);
  await mapped(ctx, id, false, `${what} (hide)`);
  await ctx.sh('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+d']);
  await mapped(ctx, id, true, `${what} (show)`);
}

async function onAllWorkspaces(ctx, id, what) {
  const desktop = await ctx.windowProperty(id, '_NET_WM_DESKTOP');
  if (!ALL_WORKSPACES.test(desktop)) throw new Error(`${what}: not on all workspaces: ${desktop.trim()}`);
  const state = await ctx.windowProperty(id, '_NET_WM_STATE');
  for (const hint of ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_SKIP_PAGER']) {
    if (!state.includes(hint)) throw new Error(`${what}: missing ${hint} in ${state.trim()}`);
  }
}

globalThis.appTest('under a window manager the overlay stays on top and on every workspace, and the settings window opens above it', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  let fullscreen;
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    // A window manager may map it elsewhere first; it is then moved back.
    await ctx.waitFor('the overlay covering the screen', async () => {
      const g = await ctx.windowGeometry(id);
      return g.mapped && g.x === 0 && g.y === 0 && g.width === ctx.screen.width && g.height === ctx.screen.height;
    }).catch(async (error) => {
      error.message += ` (overlay ${JSON.stringify(await ctx.windowGeometry(id))})`;
      throw error;
    });
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await topmost(ctx, id, 'at start');
    await onAllWorkspaces(ctx, id, 'at start');

    for (let round = 1; round <= 2; round++) {
      await toggle(ctx, id, `hide and show ${round}`);
      await onAllWorkspaces(ctx, id, `after hide and show ${round}`);
      await topmost(ctx, id, `after hide and show ${round}`);
    }

    // Another workspace: the overlay is there, and the shortcut still works.
    await ctx.sh('xdotool', ['set_desktop', '1']);
    await mapped(ctx, id, true, 'on the second workspace');
    await toggle(ctx, id, 'hide and show on the second workspace');
    await onAllWorkspaces(ctx, id, 'after hide and show on the second workspace');
    await ctx.sh('xdotool', ['set_desktop', '0']);
    await mapped(ctx, id, true, 'back on the first workspace');

    // A full-screen window takes the focus and covers the overlay; the next
    // show brings the overlay above it.
    fullscreen = ctx.launch('xterm', ['-fullscreen', '-title', 'Full screen', '-e', 'sleep', '100000']);
    const full = await ctx.waitFor('the full-screen window', () => ctx.findWindow('Full screen'));
    const cover = async () => {
      await ctx.sh('xdotool', ['windowactivate', '--sync', full]);
      await ctx.waitFor('the full-screen window on top', async () => {
        const order = await ctx.stackingOrder();
        return order[order.length - 1] === Number(full);
      }, { timeout: 5000 });
    };
    await cover();
    await toggle(ctx, id, 'hide and show over a full-screen window');
    await topmost(ctx, id, 'shown over a full-screen window');
    // Shown while already mapped: a second launch presents it.
    await cover();
    const second = new ctx.Program(ctx.binary, { home: app.home });
    await Promise.race([second.exited, sleep(15000)]);
    await second.stop();
    await topmost(ctx, id, 'presented over a full-screen window by a second launch');

    // The settings window: on top, inside the screen; closing it shows the
    // overlay again.
    const settings = await ctx.openSettings(id);
    await mapped(ctx, id, false, 'settings open');
    await ctx.waitFor('the settings window topmost', async () => {
      const order = await ctx.stackingOrder();
      return order[order.length - 1] === Number(settings);
    }, { timeout: 5000 });
    const s = await ctx.windowGeometry(settings);
    if (s.x < 0 || s.y < 0 || s.x + s.width > ctx.screen.width || s.y + s.height > ctx.screen.height) {
      throw new Error(`settings window outside the screen: ${JSON.stringify(s)}`);
    }
    await app.waitForOutput('[Morlith]: Settings page config', 30000);
    await sleep(800);
    // The page's close button, at the right end of its title bar.
    await ctx.sh('xdotool', ['mousemove', '--sync', s.x + s.width - 26, s.y + 20, 'click', '1']);
    await mapped(ctx, settings, false, 'settings closed');
    await mapped(ctx, id, true, 'settings closed');
    await topmost(ctx, id, 'after the settings window closed');
    await onAllWorkspaces(ctx, id, 'after the settings window closed');
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    if (fullscreen) await fullscreen.stop();
    await app.stop();
  }
// Only a stacking manager with workspaces: i3 takes another window out of
// full screen once the overlay has the focus, so no full-screen window
// covers it again, and weston keeps neither workspaces nor a stacking list
// (62-placement holds the overlay on both).
}, { setups: ['openbox'] });
