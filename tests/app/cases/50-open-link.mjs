import { chmodSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// The settings window is centred in the 1600 x 900 screen: its top left
// corner is at 450,70. Points inside it, in window coordinates.
const SETTINGS = { x: 450, y: 70 };
const HELP_TAB = { x: 469, y: 71 };
const VISIT_TUTORIALS = { x: 603, y: 138 };

globalThis.appTest('a link from the settings page goes to the desktop handler of its scheme', async (ctx) => {
  const app = new ctx.Program(ctx.binary, {
    prepare: (home) => {
      // A stand-in browser: the desktop's default handler for https links.
      const opener = join(home, 'opener.sh');
      writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> "${join(home, 'opened.txt')}"\n`);
      chmodSync(opener, 0o755);
      const apps = join(home, '.local/share/applications');
      mkdirSync(apps, { recursive: true });
      writeFileSync(
        join(apps, 'test-browser.desktop'),
        `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${opener} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n`,
      );
      writeFileSync(
        join(home, '.config/mimeapps.list'),
        '[Default Applications]\nx-scheme-handler/https=test-browser.desktop\nx-scheme-handler/http=test-browser.desktop\n',
      );
    },
  });
  const click = async (point) => {
    await ctx.sh('xdotool', ['mousemove', '--sync', SETTINGS.x + point.x, SETTINGS.y + point.y, 'click', '1']);
  };
  try {
    const overlay = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const settings = await ctx.openSettings(overlay);
    await ctx.waitFor('the settings window shown', async () => (await ctx.windowGeometry(settings)).mapped);
    await app.waitForOutput('[Morlith]: Settings page config', 30000);
    await new Promise((r) => setTimeout(r, 800));
    await click(HELP_TAB);
    await new Promise((r) => setTimeout(r, 600));
    await click(VISIT_TUTORIALS);
    const opened = await ctx.waitFor('the handler started', () => {
      try {
        return readFileSync(join(app.home, 'opened.txt'), 'utf8').trim();
      } catch {
        return null;
      }
    });
    if (!/^https:\/\//.test(opened)) throw new Error(`the handler got ${opened}`);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
});
