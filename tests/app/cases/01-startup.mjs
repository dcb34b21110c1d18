const { test } = { test: globalThis.appTest };

test('overlay covers the monitor, carries its hints and loads its page', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    const geometry = await ctx.waitFor('the overlay at monitor size', async () => {
      const g = await ctx.windowGeometry(id);
      return g.mapped && g.width === 1600 && g.height === 900 ? g : null;
    });
    if (geometry.x !== 0 || geometry.y !== 0) throw new Error(`overlay at ${geometry.x},${geometry.y}`);
    const state = await ctx.windowProperty(id, '_NET_WM_STATE');
    for (const hint of ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_STICKY']) {
      if (!state.includes(hint)) throw new Error(`missing ${hint} in ${state}`);
    }
    const desktop = await ctx.windowProperty(id, '_NET_WM_DESKTOP');
    if (!/0xffffffff|4294967295/.test(desktop)) throw new Error(`not on all workspaces: ${desktop}`);
    await app.waitForOutput('[Morlith]: Main page loading...');
    const exit = await app.stop();
    if (exit.signal !== 'SIGTERM' && exit.code === 0) throw new Error(`unexpected exit ${JSON.stringify(exit)}`);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    await app.stop();
    throw error;
  }
});
