// A one-key setting command sent by a page: the program stores it in
// settings.json and both windows are sent refresh_settings.
//
// The overlay cycles its toolbar orientation with Ctrl+Space and sends that
// as set_toolbar_orientation; the overlay logs every refresh it receives, and
// the settings page, which applies toolbar_orientation from a refresh, shows
// another orientation card as active afterwards.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const { test } = { test: globalThis.appTest };

const name = 'a one-key command from the overlay is saved and reaches both windows';

function storedSettings(path) {
  try {
    return JSON.parse(readFileSync(path, 'utf8'));
  } catch {
    return null;
  }
}

const count = (text, line) => text.split(line).length - 1;

async function keyTo(ctx, window, keys) {
  await ctx.sh('xdotool', ['windowfocus', '--sync', window]);
  await ctx.sh('xdotool', ['key', '--clearmodifiers', keys]);
}

async function mapped(ctx, window, want) {
  await ctx.waitFor(`window ${window} ${want ? 'shown' : 'hidden'}`, async () => {
    return (await ctx.windowGeometry(window)).mapped === want;
  });
}

test(name, async (ctx) => {
  const app = new ctx.Program(ctx.binary);
  const shots = mkdtempSync(join(tmpdir(), 'orvanta-one-key-'));
  try {
    const overlay = await ctx.waitFor('the overlay window', () => ctx.findWindow('Orvanta'));
    await app.waitForOutput('[Morlith]: Main page loading...');

    // The overlay's open-settings accelerator; the overlay hides meanwhile.
    const settings = await ctx.openSettings(overlay);
    await mapped(ctx, overlay, false);
    const before = await ctx.settledShot(settings, join(shots, 'before.png'));

    // Back to the overlay through the global shortcut, then one orientation
    // step: horizontal -> vertical.
    const refreshes = count(app.stdout, 'Main -> Renderer: Refresh Settings');
    await ctx.sh('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+d']);
    await mapped(ctx, overlay, true);
    await mapped(ctx, settings, false);
    await keyTo(ctx, overlay, 'ctrl+space');
    await app.waitForOutput('Main -> Renderer: Toggle Toolbar Orientation');
    await ctx.waitFor('toolbar_orientation stored', () => storedSettings(app.settingsPath)?.toolbar_orientation === 'vertical');
    await ctx.waitFor('the overlay told', () => count(app.stdout, 'Main -> Renderer: Refresh Settings') > refreshes);

    // Opening the settings window again shows the existing one (its page is
    // not reloaded), so what it shows now came from the refresh.
    await keyTo(ctx, overlay, 'ctrl+comma');
    await mapped(ctx, settings, true);
    await mapped(ctx, overlay, false);
    const after = await ctx.settledShot(settings, join(shots, 'after.png'));
    const diff = await ctx.sh('compare', ['-metric', 'AE', before, after, 'null:']);
    const changed = Number.parseFloat(diff.stderr);
    if (!(changed > 0)) throw new Error(`the settings window did not change: ${diff.stderr}`);

    await app.stop();
  } catch (error) {
    error.message += `\n${app.describe()}`;
    await app.stop();
    throw error;
  } finally {
    if (!process.env.ORVANTA_KEEP_SHOTS) rmSync(shots, { recursive: true, force: true });
    else console.log(`shots kept in ${shots}`);
  }
});
