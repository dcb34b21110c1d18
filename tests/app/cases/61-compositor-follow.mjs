// Without a compositing manager the overlay is black where it should be
// see-through; the program says so once, and follows a compositor that
// arrives or leaves later.
const AWAY = 'no compositing manager is running';
const BACK = 'a compositing manager is running';

const count = (text, line) => text.split(line).length - 1;

globalThis.appTest('the program tells when no compositing manager runs and follows one arriving and leaving', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  let compositor;
  try {
    await app.waitForOutput('[Morlith]: Main page loading...');
    await ctx.waitFor('the notice', () => count(app.stderr, AWAY) === 1, { timeout: 5000 });
    compositor = ctx.launch('xcompmgr', []);
    await ctx.waitFor('the compositor noticed', () => count(app.stderr, BACK) === 1, { timeout: 10000 });
    await compositor.stop();
    await ctx.waitFor('its leaving noticed', () => count(app.stderr, AWAY) === 2, { timeout: 10000 });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    if (compositor) await compositor.stop();
    await app.stop();
  }
}, { setups: ['openbox-plain'] });
