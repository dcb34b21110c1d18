// The show/hide key pressed right after opening the settings window, as
// soon as the window appears: the settings page, which shows its own window
// once its first picture is drawn, must not bring it back over the overlay.
// Only the overlay is left, with the keyboard, and a double Escape hides it.
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

globalThis.appTest('the show/hide key right after the settings window opens leaves only the overlay, which a double Escape hides', async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  try {
    const overlay = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.sh('xdotool', ['windowfocus', '--sync', overlay]);
    await ctx.sh('xdotool', ['key', '--clearmodifiers', 'ctrl+comma']);
    // Looked for often: the key must come before the page has drawn.
    const settings = await ctx.waitFor('the settings window', () => ctx.findWindow('Orvanta Settings'), { timeout: 20000, interval: 10 });
    await ctx.sh('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+d']);

    await app.waitForOutput('[Morlith]: Settings page config', 30000);
    // The page shows its window as it commits its first picture, after its
    // faces have loaded or 150 ms have passed.
    await sleep(1500);
    const [o, s] = [await ctx.windowGeometry(overlay), await ctx.windowGeometry(settings)];
    if (!o.mapped || s.mapped) throw new Error(`overlay ${o.mapped ? 'shown' : 'hidden'}, settings window ${s.mapped ? 'shown' : 'hidden'}`);
    const focus = (await ctx.sh('xdotool', ['getwindowfocus'])).stdout.trim();
    if (focus !== String(overlay)) throw new Error(`the keyboard is with window ${focus}, not the overlay ${overlay}`);

    await ctx.sh('xdotool', ['key', '--delay', '60', 'Escape', 'Escape']);
    await ctx.waitFor('the overlay hidden by a double Escape', async () => !(await ctx.windowGeometry(overlay)).mapped, { timeout: 5000 });
    if ((await ctx.windowGeometry(settings)).mapped) throw new Error('the settings window came back');
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['default', 'openbox'] });
