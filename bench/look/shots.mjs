#!/usr/bin/env node
// The overlay's look, shot from the built program: the toolbar in every
// theme and layout, with and without a toolbar colour of the user's, and
// the whiteboard (standard and chalkboard) in every theme, each over a
// stroke that runs under the toolbar and the drawing border. For a change
// that must keep the look: shoot before and after, then compare.
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/look/shots.mjs shoot BINARY DIR
//   node bench/look/shots.mjs compare DIR_A DIR_B
// ORVANTA_LOOK_FILTER (a regular expression) shoots only the cases it matches.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const THEMES = ['dark', 'light', 'brutalism', 'fluent-light', 'fluent-dark'];
const LAYOUTS = ['horizontal', 'vertical', 'panel', 'wheel'];

function cases() {
  const all = [];
  for (const theme of THEMES) {
    for (const layout of LAYOUTS) {
      for (const colour of ['', '#FFD400']) {
        all.push({
          name: `${theme}-${layout}${colour ? '-colour' : ''}`,
          settings: { theme, toolbar_orientation: layout, toolbar_background_color: colour },
        });
      }
    }
    for (const style of ['standard', 'chalkboard']) {
      all.push({ name: `${theme}-whiteboard-${style}`, settings: { theme, show_whiteboard: true, whiteboard_style: style } });
    }
  }
  const filter = process.env.ORVANTA_LOOK_FILTER ? new RegExp(process.env.ORVANTA_LOOK_FILTER) : null;
  return filter ? all.filter((c) => filter.test(c.name)) : all;
}

const run = (cmd, args) => spawnSync(cmd, args.map(String), { encoding: 'utf8' });

function startCompositor() {
  const child = spawn('xcompmgr', [], { stdio: 'ignore', detached: true });
  for (let i = 0; i < 200 && run('xdotool', ['search', '--name', '^xcompmgr$']).stdout.trim() === ''; i++) {
    spawnSync('sleep', ['0.05']);
  }
  return child;
}

async function shoot(binary, dir, c) {
  const home = mkdtempSync(join(tmpdir(), 'orvanta-look-'));
  const folder = join(home, '.config', 'br.kelbrin.orvanta');
  mkdirSync(folder, { recursive: true });
  mkdirSync(join(home, 'tmp'));
  writeFileSync(join(folder, 'settings.json'), JSON.stringify(c.settings));
  const child = spawn(binary, [], {
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), TMPDIR: join(home, 'tmp'), ORVANTA_API_BASE_URL: 'http://127.0.0.1:9', LANG: 'C.UTF-8', NO_AT_BRIDGE: '1' },
    stdio: ['ignore', 'pipe', 'ignore'],
    detached: true,
  });
  let out = '';
  child.stdout.on('data', (d) => (out += d));
  try {
    const end = Date.now() + 30000;
    while (!out.includes('[Morlith]: Main page settings')) {
      if (Date.now() > end) throw new Error(`${c.name}: the overlay never loaded`);
      await sleep(50);
    }
    await sleep(2500);
    // From the middle, under the toolbar, along the border and back.
    const path = [[700, 400], [400, 200], [120, 40], [30, 20], [3, 60], [3, 300], [200, 500], [600, 500]];
    run('xdotool', ['mousemove', ...path[0], 'mousedown', '1']);
    for (let i = 1; i < path.length; i++) {
      const [[x0, y0], [x1, y1]] = [path[i - 1], path[i]];
      const steps = Math.ceil(Math.hypot(x1 - x0, y1 - y0) / 30);
      const moves = [];
      for (let k = 1; k <= steps; k++) moves.push('mousemove', Math.round(x0 + ((x1 - x0) * k) / steps), Math.round(y0 + ((y1 - y0) * k) / steps), 'sleep', '0.04');
      run('xdotool', moves);
    }
    run('xdotool', ['mouseup', '1', 'mousemove', 1000, 650]);
    await sleep(2500);
    const shot = run('import', ['-window', 'root', join(dir, `${c.name}.png`)]);
    if (shot.status !== 0) throw new Error(`${c.name}: ${shot.stderr}`);
  } finally {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Gone already.
    }
    await sleep(300);
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

const [mode, a, b] = process.argv.slice(2);
if (mode === 'shoot' && a && b) {
  const dir = resolve(b);
  mkdirSync(dir, { recursive: true });
  const compositor = startCompositor();
  try {
    for (const c of cases()) await shoot(resolve(a), dir, c);
  } finally {
    process.kill(-compositor.pid, 'SIGTERM');
  }
} else if (mode === 'compare' && a && b) {
  let differing = 0;
  for (const name of readdirSync(a).filter((n) => n.endsWith('.png')).sort()) {
    // AE: the number of pixels that differ at all.
    const r = run('compare', ['-metric', 'AE', join(a, name), join(b, name), 'null:']);
    const pixels = Number(r.stderr.trim().split(' ')[0]);
    if (pixels !== 0) differing++;
    console.log(`${name.padEnd(40)} ${Number.isNaN(pixels) ? r.stderr.trim() : `${pixels} pixels differ`}`);
  }
  console.log(differing ? `${differing} shots differ` : 'all shots identical');
  process.exitCode = differing ? 1 : 0;
} else {
  console.error('usage: shots.mjs shoot BINARY DIR | compare DIR_A DIR_B');
  process.exitCode = 2;
}
