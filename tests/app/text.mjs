// Text typed into the overlay's editor with the desktop's own keyboard and
// pointer, and where the screen shows it.
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { seat } from './keys.mjs';

// Where the text is typed, away from the toolbar; the pointer then rests
// away from it, so the tool cursor stays out of the picture.
export const TYPED_AT = { x: 600, y: 450 };
export const AWAY = { x: 1000, y: 200 };
// The first letter's columns, left of where the caret blinks.
export const FIRST_LETTER = { x: TYPED_AT.x, y: TYPED_AT.y - 30, width: 24, height: 110 };

async function sway(ctx, ...args) {
  const r = await ctx.sh('swaymsg', ['-s', ctx.env.SWAYSOCK, ...args]);
  if (r.code !== 0) throw new Error(`swaymsg ${args.join(' ')}: ${r.stdout}${r.stderr}`);
}

export async function clickAt(ctx, { x, y }) {
  if (ctx.desktop.setup.wayland) {
    for (const command of [`cursor set ${x} ${y}`, 'cursor press button1', 'cursor release button1']) await sway(ctx, 'seat', 'seat0', ...command.split(' '));
  } else {
    await ctx.sh('xdotool', ['mousemove', '--sync', x, y, 'click', '1'].map(String), seat(ctx));
  }
}

export async function moveTo(ctx, { x, y }) {
  if (ctx.desktop.setup.wayland) await sway(ctx, 'seat', 'seat0', 'cursor', 'set', String(x), String(y));
  else await ctx.sh('xdotool', ['mousemove', '--sync', x, y].map(String), seat(ctx));
}

/** Keys one after the other, `delay` ms apart, from the keyboard of the desktop. */
export async function keys(ctx, names, delay = 80) {
  if (ctx.desktop.setup.wayland) await ctx.sh('wtype', names.flatMap((name, i) => [...(i ? ['-s', String(delay)] : []), '-k', name]));
  else await ctx.sh('xdotool', ['key', '--delay', String(delay), ...names], seat(ctx));
}

export async function type(ctx, text) {
  if (ctx.desktop.setup.wayland) await ctx.sh('wtype', [text]);
  else await ctx.sh('xdotool', ['type', '--delay', '60', text], seat(ctx));
}

/** The first and last rows of `area` on the screen that show the text's colour (the default cyan). */
async function redRows(ctx, app, area) {
  const crop = ['-crop', `${area.width}x${area.height}+${area.x}+${area.y}`, '+repage', '-depth', '8', 'rgb:-'];
  let args;
  if (ctx.desktop.setup.wayland) {
    const file = join(app.home, 'text.png');
    const shot = await ctx.sh('grim', [file]);
    if (shot.code !== 0) throw new Error(`grim failed: ${shot.stderr}`);
    args = ['convert', [file, ...crop]];
  } else {
    // weston's output is a window of the Xvfb around it, at its origin.
    args = ['import', ['-window', 'root', ...crop]];
  }
  const env = { ...ctx.desktop.processEnv, ...seat(ctx).env };
  const data = await new Promise((resolve, reject) => {
    execFile(...args, { env, encoding: 'buffer', maxBuffer: 1 << 24, timeout: 15000 }, (error, stdout) => (error ? reject(error) : resolve(stdout)));
  });
  let top = -1;
  let bottom = -1;
  for (let y = 0; y < area.height; y++) {
    for (let x = 0; x < area.width; x++) {
      const [r, g, b] = data.subarray((y * area.width + x) * 3, (y * area.width + x) * 3 + 3);
      if (r < 80 && g > 140 && g < 230 && b > 200) {
        if (top < 0) top = area.y + y;
        bottom = area.y + y;
        break;
      }
    }
  }
  return top < 0 ? null : { top, bottom };
}

// The rows once two looks in a row agree: the face of the letters may
// arrive after them.
export async function settledRows(ctx, app, timeout, area = FIRST_LETTER) {
  let last = null;
  return ctx.waitFor('the text on the screen', async () => {
    const rows = await redRows(ctx, app, area);
    const same = rows && last && rows.top === last.top && rows.bottom === last.bottom;
    last = rows;
    return same ? rows : null;
  }, { timeout, interval: 300 }).catch(() => null);
}

export const activeTool = (app) => {
  try {
    return JSON.parse(readFileSync(app.settingsPath, 'utf8')).tool_bar_active_tool;
  } catch {
    return undefined;
  }
};


/**
 * Chooses the text tool by its key, opens an editor with a click at
 * TYPED_AT and types `text`; the rows the first letter shows on.
 */
export async function typeIntoNewEditor(ctx, app, text) {
  await keys(ctx, ['8']);
  await ctx.waitFor('the text tool saved', () => activeTool(app) === 'text');
  await clickAt(ctx, TYPED_AT);
  await moveTo(ctx, AWAY);
  // The editor comes with the click; what is typed before it has the keys is lost.
  for (let attempt = 0; attempt < 5; attempt++) {
    await type(ctx, text);
    const rows = await settledRows(ctx, app, 3000);
    if (rows) return rows;
  }
  throw new Error('the typed text never showed');
}
