// A wlroots Wayland session: the overlay is a layer surface over the whole
// output, not a tiled window with a title bar; it takes the keyboard and the
// pointer; it hides and comes back, from the keys, a second launch and the
// tray; screenshots go through the compositor; and GTK prints no critical on
// the Wayland backend.
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chooseTrayEntry } from '../tray.mjs';

const BORDER = [178, 242, 187]; // the drawing border, #B2F2BB

async function pixel(ctx, file, x, y) {
  const r = await ctx.sh('convert', [file, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:']);
  return r.stdout.split(',').map(Number);
}

const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 24);

// Whether the drawing border runs along all four edges of the output.
async function borderOnEveryEdge(ctx, file) {
  const { width, height } = ctx.screen;
  const points = [[2, height / 2], [width - 3, height / 2], [width / 2, 2], [width / 2, height - 3]];
  for (const [x, y] of points) if (!near(await pixel(ctx, file, x, y), BORDER)) return false;
  return true;
}

async function output(ctx, file) {
  const r = await ctx.sh('grim', [file]);
  if (r.code !== 0) throw new Error(`grim failed: ${r.stderr}`);
  return file;
}

// The toolbar strip is flat background where no toolbar is drawn.
async function toolbarDeviation(ctx, file) {
  const r = await ctx.sh('convert', [file, '-crop', '900x30+20+13', '+repage', '-format', '%[fx:standard_deviation]', 'info:']);
  return Number(r.stdout);
}

// Keys through the compositor, as from the user's keyboard; then their effect.
async function type(ctx, what, keys, done) {
  await ctx.sh('wtype', keys);
  return ctx.waitFor(what, done);
}

function windowsNamed(tree, name, found = []) {
  if (tree.name === name && (tree.type === 'con' || tree.type === 'floating_con')) found.push(tree);
  for (const child of [...(tree.nodes ?? []), ...(tree.floating_nodes ?? [])]) windowsNamed(child, name, found);
  return found;
}

async function sway(ctx, ...args) {
  const r = await ctx.sh('swaymsg', ['-s', ctx.env.SWAYSOCK, ...args]);
  if (r.code !== 0) throw new Error(`swaymsg ${args.join(' ')}: ${r.stdout}${r.stderr}`);
  return r.stdout;
}

// Without decorations here too: the compositor is told that the settings
// window draws its own (KDE's server-decoration protocol, which sway reads
// as KWin does), so it frames it in no title bar or border of its own.
async function undecorated(ctx, what) {
  const node = async () => windowsNamed(JSON.parse(await sway(ctx, '-t', 'get_tree')), 'Orvanta Settings')[0];
  await ctx.waitFor(`${what}: the settings window without the compositor's decorations`, async () => (await node())?.border === 'csd', { timeout: 5000 })
    .catch(async (error) => {
      const now = await node();
      error.message += ` (border ${now?.border}, frame ${JSON.stringify(now?.deco_rect)})`;
      throw error;
    });
}

globalThis.appTest('on a wlroots session the overlay covers the output as a layer surface, takes the keyboard, hides and comes back', async (ctx) => {
  const trayItem = ctx.desktop.trayItems.length;
  const app = new ctx.Program(ctx.binary);
  const shot = join(app.home, 'output.png');
  let second;
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay drawn over the whole output', async () => borderOnEveryEdge(ctx, await output(ctx, shot)));
    const drawn = await toolbarDeviation(ctx, shot);
    if (!(drawn > 0.05)) throw new Error(`no toolbar drawn (deviation ${drawn})`);
    const tree = JSON.parse(await sway(ctx, '-t', 'get_tree'));
    const tiled = windowsNamed(tree, 'Orvanta');
    if (tiled.length) throw new Error(`the overlay is a window of the tree: ${JSON.stringify(tiled[0].rect)}`);

    // The keyboard reaches the surface: Ctrl+, opens the settings window,
    // an ordinary window of the compositor, and the overlay's surface goes
    // meanwhile.
    await type(ctx, 'the settings window in the tree', ['-M', 'ctrl', '-k', 'comma', '-m', 'ctrl'], async () =>
      windowsNamed(JSON.parse(await sway(ctx, '-t', 'get_tree')), 'Orvanta Settings').length === 1);
    await ctx.waitFor('the overlay gone for the settings window', async () => !(await borderOnEveryEdge(ctx, await output(ctx, shot))));
    await undecorated(ctx, 'at the first opening');

    // A second launch shows the overlay; two Escapes hide it again, and
    // another launch brings it back.
    const launch = async () => {
      second = new ctx.Program(ctx.binary, { home: app.home });
      await Promise.race([second.exited, new Promise((r) => setTimeout(r, 15000))]);
      if (second.exit?.code !== 0) throw new Error(`the second launch ended with ${JSON.stringify(second.exit)}`);
      await second.stop();
      second = null;
      await ctx.waitFor('the overlay back', async () => borderOnEveryEdge(ctx, await output(ctx, shot)));
    };
    await launch();
    await type(ctx, 'the overlay gone', ['-k', 'Escape', '-s', '80', '-k', 'Escape'], async () =>
      !(await borderOnEveryEdge(ctx, await output(ctx, shot))));
    await launch();

    // The tray's Show/Hide takes the settings window away for the overlay;
    // opened again, it is mapped anew, and undecorated again.
    await chooseRegisteredEntry(ctx, 'Show/Hide App', trayItem);
    await ctx.waitFor('the settings window gone for the overlay', async () =>
      windowsNamed(JSON.parse(await sway(ctx, '-t', 'get_tree')), 'Orvanta Settings').length === 0);
    await type(ctx, 'the settings window in the tree again', ['-M', 'ctrl', '-k', 'comma', '-m', 'ctrl'], async () =>
      windowsNamed(JSON.parse(await sway(ctx, '-t', 'get_tree')), 'Orvanta Settings').length === 1);
    await undecorated(ctx, 'at the second opening');

    if (/Gtk-CRITICAL|Gdk-CRITICAL/.test(app.stderr)) throw new Error('GTK printed a critical');
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    if (second) await second.stop();
    await app.stop();
  }
}, { setups: ['sway'] });

// The camera button of the default horizontal toolbar at 5,5.
const CAMERA = { x: 1023, y: 28 };

// A click through the compositor's own seat, as a pointer of the user's
// would give it; the set-up keeps a pointer device on the seat for it.
async function click(ctx, { x, y }) {
  for (const command of [`cursor set ${x} ${y}`, 'cursor press button1', 'cursor release button1']) await sway(ctx, 'seat', 'seat0', ...command.split(' '));
}

// Chooses an entry of the program's tray menu as a panel does when the user
// clicks it: over the menu of the icon that the program registered with the
// StatusNotifier watcher as the `since`-th registration of the set-up.
async function chooseRegisteredEntry(ctx, label, since) {
  const item = await ctx.waitFor('the tray icon registered', () => ctx.desktop.trayItems[since]);
  await chooseTrayEntry(ctx, item, label);
}

globalThis.appTest('on a wlroots session the camera button saves the output through the compositor and the tray toggles the layer surface', async (ctx) => {
  const trayItem = ctx.desktop.trayItems.length;
  const app = new ctx.Program(ctx.binary, {
    prepare: (home) => {
      mkdirSync(join(home, 'Pictures'), { recursive: true });
      writeFileSync(join(home, '.config', 'user-dirs.dirs'), 'XDG_PICTURES_DIR="$HOME/Pictures"\n');
    },
  });
  const shot = join(app.home, 'output.png');
  const shown = async () => borderOnEveryEdge(ctx, await output(ctx, shot));
  try {
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    await ctx.waitFor('the overlay drawn over the whole output', shown);
    await ctx.waitFor('the toolbar drawn', async () => (await toolbarDeviation(ctx, await output(ctx, shot))) > 0.05);

    await click(ctx, CAMERA);
    const folder = join(app.home, 'Pictures', 'Screenshots');
    const file = await ctx.waitFor('the screenshot file', () => {
      try {
        const name = readdirSync(folder).find((f) => /^Orvanta_.*\.png$/.test(f));
        return name ? join(folder, name) : null;
      } catch {
        return null;
      }
    });
    // The file is complete once it has its final name; it holds the output
    // as the compositor drew it, the overlay's border included.
    const size = (await ctx.sh('identify', ['-format', '%w %h', file])).stdout.trim();
    if (size !== `${ctx.screen.width} ${ctx.screen.height}`) throw new Error(`the screenshot is ${size}`);
    if (!(await borderOnEveryEdge(ctx, file))) throw new Error('the screenshot does not show the overlay');
    const left = await toolbarDeviation(ctx, file);
    if (left > 0.02) throw new Error(`the screenshot shows the toolbar (its strip varies by ${left})`);

    await chooseRegisteredEntry(ctx, 'Show/Hide App', trayItem);
    await ctx.waitFor('the overlay hidden from the tray', async () => !(await shown()));
    await chooseRegisteredEntry(ctx, 'Show/Hide App', trayItem);
    await ctx.waitFor('the overlay shown from the tray', shown);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
  }
}, { setups: ['sway'] });
