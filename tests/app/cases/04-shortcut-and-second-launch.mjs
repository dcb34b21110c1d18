globalThis.appTest('the global shortcut toggles the overlay and a second launch shows the first one', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  let second;
  try {
    const id = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    const mapped = async (want) =>
      ctx.waitFor(want ? 'the overlay shown' : 'the overlay hidden', async () => (await ctx.windowGeometry(id)).mapped === want);
    await mapped(true);
    // The grab is taken during setup; give the page its loading line first.
    await app.waitForOutput('[Morlith]: Main page loading...');

    await ctx.sh('xdotool', ['key', 'ctrl+shift+d']);
    await mapped(false);
    await ctx.sh('xdotool', ['key', 'ctrl+shift+d']);
    await mapped(true);

    // Holding the combination is one press: the overlay ends hidden, not flickering back.
    await ctx.sh('xdotool', ['keydown', 'ctrl+shift+d']);
    await new Promise((r) => setTimeout(r, 1200));
    await ctx.sh('xdotool', ['keyup', 'ctrl+shift+d']);
    await mapped(false);

    // Any caller on the bus may call the hand-over: one far larger than a
    // command line is refused, and the overlay stays as it was.
    const flood = `[${Array.from({ length: 5000 }, () => "'x'").join(',')}]`;
    const refused = await ctx.sh('gdbus', ['call', '--session', '--dest', 'br.kelbrin.orvanta.SingleInstance',
      '--object-path', '/br/kelbrin/orvanta/SingleInstance', '--method', 'org.SingleInstance.DBus.ExecuteCallback',
      flood, '/']);
    if (refused.code === 0 || !refused.stderr.includes('LimitsExceeded')) {
      throw new Error(`an oversized hand-over was not refused: ${JSON.stringify(refused)}`);
    }
    await new Promise((r) => setTimeout(r, 500));
    if ((await ctx.windowGeometry(id)).mapped) throw new Error('a refused hand-over showed the overlay');

    second = new ctx.Program(ctx.binary, { home: app.home });
    const exit = await Promise.race([
      second.exited,
      new Promise((_, reject) => setTimeout(() => reject(new Error('the second launch did not end')), 15000)),
    ]);
    if (exit.code !== 0) throw new Error(`the second launch ended with ${JSON.stringify(exit)}\n${second.describe()}`);
    await mapped(true);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    if (second) await second.stop();
    await app.stop();
  }
});
