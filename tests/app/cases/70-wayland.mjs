// A wlroots Wayland session: the overlay is a layer surface over the whole
// output, not a tiled window with a title bar; it takes the keyboard; it
// hides and comes back; and GTK prints no critical on the Wayland backend.
import { join } from 'node:path';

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

// wtype adds a new virtual keyboard for every run, and sway 1.7 now and then
// loses the first keys of a new one: a key is typed again until its effect
// shows, a few times at most.
async function typeUntil(ctx, what, keys, done) {
  for (let attempt = 1; ; attempt++) {
    await ctx.sh('wtype', keys);
    try {
      return await ctx.waitFor(what, done, { timeout: 3000 });
    } catch (error) {
      if (attempt === 4) throw error;
    }
  }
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

globalThis.appTest('on a wlroots session the overlay covers the output as a layer surface, takes the keyboard, hides and comes back', async (ctx) => {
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
    // meanwhile. (The camera button wants a pointer, and a virtual one is out
    // of reach: sway 1.7 on its headless backend falls over when one goes.)
    await typeUntil(ctx, 'the settings window in the tree', ['-M', 'ctrl', '-k', 'comma', '-m', 'ctrl'], async () =>
      windowsNamed(JSON.parse(await sway(ctx, '-t', 'get_tree')), 'Orvanta Settings').length === 1);
    await ctx.waitFor('the overlay gone for the settings window', async () => !(await borderOnEveryEdge(ctx, await output(ctx, shot))));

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
    await typeUntil(ctx, 'the overlay gone', ['-k', 'Escape', '-s', '80', '-k', 'Escape'], async () =>
      !(await borderOnEveryEdge(ctx, await output(ctx, shot))));
    await launch();

    if (/Gtk-CRITICAL|Gdk-CRITICAL/.test(app.stderr)) throw new Error('GTK printed a critical');
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    if (second) await second.stop();
    await app.stop();
  }
}, { setups: ['sway'] });
