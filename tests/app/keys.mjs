// Keys as a desktop's keyboard delivers them, and what a case needs around
// them. Through a compositor a key goes to whichever client has the
// keyboard at that moment: a key that hides or shows a window has its
// release delivered elsewhere when the change comes before it, as it does
// when a finger holds the key for a moment.
import { join } from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// xdotool's keys reach weston's XWayland through weston's own seat: they go
// to the Xvfb that weston's output and keyboard live in.
export const seat = (ctx) => (ctx.desktop.outerDisplay ? { env: { DISPLAY: ctx.desktop.outerDisplay } } : {});

// On sway the overlay is a layer surface that X knows nothing of: the
// output shows it when the drawing border (#B2F2BB) runs down its left edge.
async function borderOnOutput(ctx, app) {
  const file = join(app.home, 'keys-output.png');
  const shot = await ctx.sh('grim', [file]);
  if (shot.code !== 0) throw new Error(`grim failed: ${shot.stderr}`);
  const r = await ctx.sh('convert', [file, '-crop', `1x40+1+${ctx.screen.height / 2 - 20}`, '+repage',
    '-format', '%[fx:int(255*mean.r)],%[fx:int(255*mean.g)],%[fx:int(255*mean.b)]', 'info:']);
  const [red, green, blue] = r.stdout.split(',').map(Number);
  return Math.abs(red - 178) < 24 && Math.abs(green - 242) < 24 && Math.abs(blue - 187) < 24;
}

/** Whether the overlay is on the screen. */
export async function overlayShown(ctx, app) {
  if (ctx.desktop.setup.wayland) return borderOnOutput(ctx, app);
  const id = await ctx.findWindow('Orvanta');
  return Boolean(id) && (await ctx.windowGeometry(id)).mapped;
}

/** Escape twice, 80 ms apart, from the keyboard of the desktop. */
export async function doubleEscape(ctx) {
  if (ctx.desktop.setup.wayland) await ctx.sh('wtype', ['-k', 'Escape', '-s', '80', '-k', 'Escape']);
  else await ctx.sh('xdotool', ['key', '--delay', '80', 'Escape', 'Escape'], seat(ctx));
}

/** A second launch, which shows the first instance's overlay. */
export async function showBySecondLaunch(ctx, app) {
  const second = new ctx.Program(ctx.binary, { home: app.home });
  try {
    await Promise.race([second.exited, sleep(15000)]);
    if (second.exit?.code !== 0) throw new Error(`the second launch ended with ${JSON.stringify(second.exit)}`);
  } finally {
    await second.stop();
  }
  await ctx.waitFor('the overlay shown again', () => overlayShown(ctx, app));
}

/**
 * Presses `keys` on the desktop's keyboard and lets go only once `done()`
 * holds (or `limit` ms have passed): as a finger on a key, still down when
 * the window it shows or hides has come or gone. Says whether `done()` held.
 */
export async function pressUntil(ctx, keys, done, { limit = 2000 } = {}) {
  await ctx.sh('xdotool', ['keydown', keys], seat(ctx));
  try {
    return await ctx.waitFor(`the effect of ${keys}`, done, { timeout: limit, interval: 50 }).then(() => true, () => false);
  } finally {
    await ctx.sh('xdotool', ['keyup', keys], seat(ctx));
  }
}

/** The keyboard map of the desktop's X server, to put back after a case changed it. */
export async function saveKeymap(ctx, file) {
  const r = await ctx.sh('xkbcomp', ['-w0', ctx.env.DISPLAY, file]);
  if (r.code !== 0) throw new Error(`xkbcomp could not save the keymap: ${r.stderr}`);
  return async () => {
    await ctx.sh('xkbcomp', ['-w0', file, ctx.env.DISPLAY]);
  };
}

// Evdev codes and modifier bits of the sway set-up's own keyboard.
const EVDEV = { escape: 1, ctrl: 29, shift: 42, d: 32 };
const MODIFIER = { ctrl: 4, shift: 1 };

/**
 * Holds `keys` ("ctrl+shift+d") on the sway set-up's keyboard for `hold`
 * ms. Its keymap is the default one all along; wtype brings a keymap of its
 * own with every run, which puts its keys on codes of its choosing.
 */
export async function holdOnSeat(ctx, keys, hold) {
  const devices = ctx.desktop.helpers.find((h) => h.name === 'seat-devices');
  const names = keys.split('+');
  const send = (line) => devices.child.stdin.write(`${line}\n`);
  let mods = 0;
  for (const name of names) {
    send(`key ${EVDEV[name]} down`);
    if (MODIFIER[name]) send(`mods ${(mods |= MODIFIER[name])}`);
  }
  await sleep(hold);
  for (const name of [...names].reverse()) {
    send(`key ${EVDEV[name]} up`);
    if (MODIFIER[name]) send(`mods ${(mods &= ~MODIFIER[name])}`);
  }
}
