// The settings window in a translucent theme, scrolled down and back up:
// what it shows afterwards is what it showed before, with no faded copies of
// rows that scrolled past.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// The window is centred on the 1600 x 900 screen; a point over its rows.
const CONTENT = { x: 800, y: 560 };

async function differingPixels(ctx, a, b) {
  const r = await ctx.sh('compare', ['-metric', 'AE', '-fuzz', '2%', a, b, 'null:']);
  return Number.parseFloat(r.stderr);
}

globalThis.appTest('the settings window scrolled down and back in a translucent theme shows no ghost rows', async (ctx) => {
  const app = new ctx.Program(ctx.binary, {
    prepare: (home) => {
      const dir = join(home, '.config', 'br.kelbrin.orvanta');
      mkdirSync(dir, { recursive: true });
      writeFileSync(join(dir, 'settings.json'), JSON.stringify({ theme: 'fluent-light' }));
    },
  });
  try {
    const overlay = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const settings = await ctx.openSettings(overlay);
    await app.waitForOutput('[Morlith]: Settings page config', 30000);
    const before = await ctx.settledShot(settings, join(app.home, 'before.png'));

    await ctx.sh('xdotool', ['mousemove', '--sync', CONTENT.x, CONTENT.y]);
    const scroll = async (button, name) => {
      for (let i = 0; i < 6; i++) {
        await ctx.sh('xdotool', ['click', button]);
        await new Promise((r) => setTimeout(r, 120));
      }
      return ctx.settledShot(settings, join(app.home, name));
    };
    const down = await scroll('5', 'down.png');
    const after = await scroll('4', 'after.png');
    const scrolled = await differingPixels(ctx, before, down);
    if (!(scrolled > 1000)) throw new Error(`the page did not scroll (${scrolled} pixels changed)`);
    const left = await differingPixels(ctx, before, after);
    if (!(left < 50)) throw new Error(`${left} pixels differ after scrolling back`);
  } catch (error) {
    if (process.env.ORVANTA_KEEP_SHOTS) await ctx.sh('cp', ['-r', app.home, join(process.env.ORVANTA_KEEP_SHOTS, `scroll-${ctx.setup}`)]);
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['default', 'gpu-painting', 'openbox-dmabuf-off'] });
