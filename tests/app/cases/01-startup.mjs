const { test } = { test: globalThis.appTest };

// What the program says about the desktop it found, by set-up: a line that
// must be on standard error, and lines that must not.
const NOTICE = {
  webkit: 'WEBKIT_DISABLE_COMPOSITING_MODE is set',
  noCompositor: 'no compositing manager is running',
};
const EXPECTED = {
  // A bare X server composites nothing.
  default: { says: [NOTICE.noCompositor], silent: [NOTICE.webkit] },
  'acceleration-off': { says: [NOTICE.webkit, NOTICE.noCompositor], silent: [] },
  openbox: { says: [], silent: [NOTICE.webkit, NOTICE.noCompositor] },
  'openbox-plain': { says: [NOTICE.noCompositor], silent: [NOTICE.webkit] },
};

test('overlay covers the monitor, carries its hints and loads its page', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    const geometry = await ctx.waitFor('the overlay at monitor size', async () => {
      const g = await ctx.windowGeometry(id);
      return g.mapped && g.width === ctx.screen.width && g.height === ctx.screen.height ? g : null;
    });
    if (geometry.x !== 0 || geometry.y !== 0) throw new Error(`overlay at ${geometry.x},${geometry.y}`);
    const state = await ctx.windowProperty(id, '_NET_WM_STATE');
    // All workspaces shows as the desktop 0xFFFFFFFF; window managers differ
    // on whether they also list the sticky state.
    for (const hint of ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_SKIP_PAGER']) {
      if (!state.includes(hint)) throw new Error(`missing ${hint} in ${state}`);
    }
    const desktop = await ctx.windowProperty(id, '_NET_WM_DESKTOP');
    if (!/0xffffffff|4294967295/.test(desktop)) throw new Error(`not on all workspaces: ${desktop}`);
    await app.waitForOutput('[Morlith]: Main page loading...');
    const { says, silent } = EXPECTED[ctx.setup];
    for (const line of says) {
      await ctx.waitFor(`"${line}" on standard error`, () => app.stderr.includes(line), { timeout: 5000 });
      if (app.stderr.split(line).length > 2) throw new Error(`"${line}" more than once`);
    }
    for (const line of silent) if (app.stderr.includes(line)) throw new Error(`unexpected "${line}" on standard error`);
    const exit = await app.stop();
    // Ended by the SIGTERM itself: not a crash, nor the SIGKILL that follows 5 s later.
    if (exit.signal !== 'SIGTERM') throw new Error(`not ended by SIGTERM: ${JSON.stringify(exit)}`);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    await app.stop();
    throw error;
  }
}, { setups: Object.keys(EXPECTED) });
