globalThis.appTest('without a display the program stops with its fatal text and opens nothing', async (ctx) => {
  const app = new ctx.Program(ctx.binary, { env: { DISPLAY: '', WAYLAND_DISPLAY: '' } });
  try {
    const exit = await Promise.race([
      app.exited,
      new Promise((_, reject) => setTimeout(() => reject(new Error('still running')), 15000)),
    ]);
    if (exit.code === 0) throw new Error('ended normally');
    if (!app.stderr.includes('error while running Orvanta: ')) throw new Error('no fatal text on standard error');
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
});
