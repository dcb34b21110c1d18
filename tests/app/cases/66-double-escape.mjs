// The double Escape hides the overlay after every show, not only the first.
// The second Escape hides the window while the web view still holds the
// press (it hands a press the page left alone back to the window, and keeps
// the next one until that is done), and its release may go to whoever has
// the keyboard next, so that the next Escape comes marked as a repeat.
import { doubleEscape, overlayShown, showBySecondLaunch } from '../keys.mjs';
import { activeTool, keys, settledRows, typeIntoNewEditor } from '../text.mjs';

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

globalThis.appTest('the Escape that commits a text is the editor\'s: the text stays where it was typed, one more Escape leaves the overlay shown, a double Escape hides it', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay shown', () => overlayShown(ctx, app));
    const typed = await typeIntoNewEditor(ctx, app, 'Hello');
    // The first Escape commits, the second is a lone one; the digit after
    // them reaches the page only while the overlay is still shown.
    await keys(ctx, ['Escape', 'Escape', '2']);
    await ctx.waitFor('the pen chosen after the Escapes', () => activeTool(app) === 'pen', { timeout: 5000 }).catch(async (error) => {
      error.message += (await overlayShown(ctx, app)) ? '' : ': the Escape after the one that committed the text hid the overlay';
      throw error;
    });
    if (!(await overlayShown(ctx, app))) throw new Error('the Escape after the one that committed the text hid the overlay');
    const drawn = await settledRows(ctx, app, 5000);
    // A pixel apart at most: the editor's line sits on whole pixels, the canvas's on fractions.
    if (!drawn || Math.abs(drawn.top - typed.top) > 1 || Math.abs(drawn.bottom - typed.bottom) > 1) {
      throw new Error(`the text was typed on rows ${JSON.stringify(typed)} and is drawn on ${JSON.stringify(drawn)}`);
    }
    await doubleEscape(ctx);
    await ctx.waitFor('the overlay hidden by a double Escape', async () => !(await overlayShown(ctx, app)), { timeout: 3000 });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['sway', 'weston', 'default', 'openbox'] });
