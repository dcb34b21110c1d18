// The double Escape hides the overlay after every show, not only the first.
// The second Escape hides the window while the web view still holds the
// press (it hands a press the page left alone back to the window, and keeps
// the next one until that is done), and its release may go to whoever has
// the keyboard next, so that the next Escape comes marked as a repeat.
import { doubleEscape, overlayShown, showBySecondLaunch } from '../keys.mjs';

const SHOWS = 3;

globalThis.appTest('a double Escape hides the overlay after each of three shows', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay shown', () => overlayShown(ctx, app));
    for (let show = 0; show < SHOWS; show++) {
      if (show > 0) await showBySecondLaunch(ctx, app);
      await doubleEscape(ctx);
      await ctx.waitFor(`the overlay hidden by a double Escape after show ${show + 1}`, async () => !(await overlayShown(ctx, app)), { timeout: 3000 });
    }
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['sway', 'weston', 'default', 'openbox'] });
