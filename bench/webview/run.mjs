#!/usr/bin/env node
// Orvanta against a blank web view, side by side under one X server: memory
// at rest, start-up, the settings window's first opening, and how long the
// screen takes to settle after a long burst of drawing; and Orvanta against
// the engine's floor page for single pen moves at a human pace, under a
// compositor: CPU per move and time until the move's ink shows. Run inside a
// virtual X server and a session bus (scripts/bench does that):
//   node bench/webview/run.mjs BUILD_DIR
// ORVANTA_BENCH_STROKES sets the number of strokes (1500), ORVANTA_BENCH_PARTS
// which parts run ("ratios,load,pace"; "startup" is the start-up row alone,
// without the rests for memory and the second window's openings, over
// ORVANTA_BENCH_STARTUP_ROUNDS rounds (5)), ORVANTA_BENCH_PACE_ROUNDS the
// rounds of the paced moves (5), ORVANTA_BENCH_PACE_ONLY a regular expression
// that picks the paced rows by their text (the floor always runs),
// ORVANTA_BENCH_BASELINE an earlier build of Orvanta whose paced rows and
// start-ups alone run in the same rounds (before and after a change, in the
// same conditions), ORVANTA_BENCH_BINARY another program to measure in
// Orvanta's place, ORVANTA_BENCH_LOG a file that keeps what
// Orvanta wrote on standard output during the drawing load (the page's
// console lines among it). The drawing load also reports where the CPU time
// of the strokes went: Orvanta's threads (web process main thread,
// compositor, rasteriser threads, the window's own process) and the X server.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const build = resolve(process.argv[2] ?? 'build-bench');
const programs = {
  orvanta: { binary: process.env.ORVANTA_BENCH_BINARY ?? join(build, 'orvanta'), ready: '[Morlith]: Main page settings' },
  blank: { binary: join(build, 'bench/webview/blank_view'), ready: 'blank: first page loaded' },
  floor: { binary: join(build, 'bench/webview/floor_view'), ready: 'floor: page loaded' },
};
if (process.env.ORVANTA_BENCH_BASELINE) programs.baseline = { ...programs.orvanta, binary: process.env.ORVANTA_BENCH_BASELINE };
const probe = join(build, 'bench/webview/screen_probe');
const STROKES = Number(process.env.ORVANTA_BENCH_STROKES ?? 1500);
const RATE = 135;
const PARTS = (process.env.ORVANTA_BENCH_PARTS ?? 'ratios,load,pace').split(',');
const PACE_ROUNDS = Number(process.env.ORVANTA_BENCH_PACE_ROUNDS ?? 5);
const STARTUP_ROUNDS = Number(process.env.ORVANTA_BENCH_STARTUP_ROUNDS ?? 5);
const PACE_ONLY = new RegExp(process.env.ORVANTA_BENCH_PACE_ONLY ?? '');
const REST_MS = 6000;
const GOALS = { memory: 1.2, startup: 1.2, settings: 0.5, pace: 1.1 };
const WARM_OPENINGS = 3;
const OPEN_ROUNDS = 3;
// "Within a few frames" of the last input event, at 60 frames a second.
const LOAD_GOAL_FRAMES = 6;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function screenSize() {
  const m = /(\d+)x(\d+)/.exec(process.env.ORVANTA_BENCH_SCREEN ?? '1920x1080');
  return { width: Number(m[1]), height: Number(m[2]) };
}

class Running {
  constructor(name, home, env = {}) {
    const { binary, ready } = programs[name];
    this.ready = ready;
    this.stdout = '';
    this.started = performance.now();
    this.child = spawn(binary, [], {
      env: {
        ...process.env,
        HOME: home,
        XDG_CONFIG_HOME: join(home, '.config'),
        XDG_CACHE_HOME: join(home, '.cache'),
        XDG_DATA_HOME: join(home, '.local/share'),
        TMPDIR: join(home, 'tmp'),
        ORVANTA_API_BASE_URL: 'http://127.0.0.1:9',
        LANG: 'C.UTF-8',
        NO_AT_BRIDGE: '1',
        GTK_A11Y: 'none',
        ...env,
      },
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    });
    this.child.stdout.on('data', (d) => {
      this.stdout += d;
      if (this.readyAt === undefined && this.stdout.includes(this.ready)) this.readyAt = performance.now();
    });
    this.child.stderr.on('data', () => {});
    this.exited = new Promise((done) => this.child.on('exit', done));
  }

  async waitReady(timeout = 30000) {
    const end = Date.now() + timeout;
    while (this.readyAt === undefined) {
      if (Date.now() > end) throw new Error(`no "${this.ready}" within ${timeout} ms`);
      await sleep(5);
    }
    return this.readyAt - this.started;
  }

  async stop() {
    try {
      process.kill(-this.child.pid, 'SIGTERM');
    } catch {
      // Gone already.
    }
    await Promise.race([this.exited, sleep(3000)]);
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {
      // Gone already.
    }
    await sleep(300);
  }
}

function parents() {
  const map = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      map.set(Number(entry), ppid);
    } catch {
      // The process ended meanwhile.
    }
  }
  return map;
}

// Proportional set size of the process and all its descendants, in MB.
function pssTree(root) {
  const ppid = parents();
  const parts = [];
  for (const pid of ppid.keys()) {
    let p = pid;
    while (p > 1 && p !== root) p = ppid.get(p) ?? 0;
    if (p !== root) continue;
    try {
      const kb = Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      parts.push({ name, mb: kb / 1024 });
    } catch {
      // The process ended meanwhile.
    }
  }
  return { total: parts.reduce((a, b) => a + b.mb, 0), parts };
}

function runProbe(args, timeout = 300000) {
  return new Promise((done, fail) => {
    const child = spawn(probe, args.map(String), { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
    child.on('exit', () => {
      clearTimeout(timer);
      try {
        done(JSON.parse(out));
      } catch {
        fail(new Error(`screen_probe printed ${JSON.stringify(out)}`));
      }
    });
  });
}

function newHome() {
  const home = mkdtempSync(join(tmpdir(), 'orvanta-bench-'));
  for (const d of ['.config', '.cache', '.local/share', 'tmp']) mkdirSync(join(home, d), { recursive: true });
  return home;
}

const best = (values) => Math.min(...values);
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// One launch: the time to its ready line, and its memory after a rest.
async function launch(name, home) {
  const run = new Running(name, home);
  try {
    const startup = await run.waitReady();
    await sleep(REST_MS);
    return { startup, memory: pssTree(run.child.pid) };
  } finally {
    await run.stop();
  }
}

// Control+comma on a program at rest until the centred second window settles.
async function openSecond(name, home, screen) {
  const run = new Running(name, home);
  try {
    await run.waitReady();
    await sleep(2000);
    const w = 700;
    const h = 760;
    const r = await runProbe(['key-watch', 'ctrl+comma', Math.floor((screen.width - w) / 2), Math.floor((screen.height - h) / 2), w, h]);
    // A key press that found no focused window changes nothing: that run tells nothing.
    if (r.firstChangeMs < 0 || r.finalMs < 0) return null;
    return r.finalMs;
  } finally {
    await run.stop();
  }
}

// The engine's caches in HOME filled as for a user (see compare).
async function warmUp(names, homes, runs, screen) {
  for (const name of names) await launch(name, homes[name]);
  for (let i = 0; i < WARM_OPENINGS; i++) {
    for (const name of names) {
      const opened = await openSecond(name, homes[name], screen);
      if (opened !== null) runs[name].cold.push(opened);
    }
  }
}

// The two programs take turns, so load from elsewhere on the machine and
// shared library pages mapped by other processes weigh on both alike.
async function compare(screen, rounds = 5) {
  const names = ['orvanta', 'blank'];
  const homes = Object.fromEntries(names.map((n) => [n, newHome()]));
  const runs = Object.fromEntries(names.map((n) => [n, { startups: [], memories: [], opens: [], cold: [] }]));
  try {
    // The caches the engine keeps in HOME are warm for a user, who has
    // opened the second window before: Mesa's software rasteriser keeps the
    // shaders it compiled for it there, and gathers them over a few runs.
    await warmUp(names, homes, runs, screen);
    for (let i = 0; i < rounds; i++) {
      for (const name of names) {
        const r = await launch(name, homes[name]);
        runs[name].startups.push(r.startup);
        runs[name].memories.push(r.memory);
      }
    }
    for (let i = 0; i < OPEN_ROUNDS; i++) {
      for (const name of names) {
        let opened = null;
        for (let attempt = 0; opened === null && attempt < 3; attempt++) opened = await openSecond(name, homes[name], screen);
        if (opened === null) throw new Error(`${name}: the second window never showed`);
        runs[name].opens.push(opened);
      }
    }
  } finally {
    for (const home of Object.values(homes)) rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
  const summary = (r) => {
    const memory = [...r.memories].sort((a, b) => a.total - b.total)[r.memories.length >> 1];
    return { startup: best(r.startups), startups: r.startups, memory, memories: r.memories.map((m) => m.total), settings: best(r.opens), opens: r.opens, cold: r.cold };
  };
  return { ours: summary(runs.orvanta), blank: summary(runs.blank) };
}

// The start-up row alone, as compare measures it, launch after launch.
async function startupsOnly(screen) {
  const names = ['orvanta', ...(programs.baseline ? ['baseline'] : []), 'blank'];
  const homes = Object.fromEntries(names.map((n) => [n, newHome()]));
  const runs = Object.fromEntries(names.map((n) => [n, { startups: [], cold: [] }]));
  try {
    await warmUp(names, homes, runs, screen);
    for (let i = 0; i < STARTUP_ROUNDS; i++) {
      for (const name of names) {
        const run = new Running(name, homes[name]);
        try {
          runs[name].startups.push(await run.waitReady());
        } finally {
          await run.stop();
        }
      }
    }
  } finally {
    for (const home of Object.values(homes)) rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
  return runs;
}

const TICKS_PER_SECOND = 100;

// CPU seconds of every thread of the process and its descendants, keyed
// "process/thread" (names as the kernel keeps them; rasteriser threads count
// as one).
function threadTimes(root) {
  const ppid = parents();
  const times = new Map();
  for (const pid of ppid.keys()) {
    let p = pid;
    while (p > 1 && p !== root) p = ppid.get(p) ?? 0;
    if (p !== root) continue;
    try {
      const process = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/-\d+$/, '');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const seconds = (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND;
        const key = `${process}/${tid === String(pid) ? 'main' : name}`;
        times.set(key, (times.get(key) ?? 0) + seconds);
      }
    } catch {
      // The process ended meanwhile.
    }
  }
  return times;
}

// The X server this bench draws on, by its display.
function xServerPid() {
  const display = process.env.DISPLAY ?? '';
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const args = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      if (/X(vfb|org)?$/.test(args[0]) && args.includes(display)) return Number(entry);
    } catch {
      // The process ended meanwhile.
    }
  }
  return null;
}

function cpuSpent(before, after, least = 0.05) {
  const spent = [];
  for (const [key, seconds] of after) {
    const d = seconds - (before.get(key) ?? 0);
    if (d >= least) spent.push([key, d]);
  }
  return spent.sort((a, b) => b[1] - a[1]);
}

async function drawingLoad(screen) {
  const home = newHome();
  const run = new Running('orvanta', home);
  try {
    await run.waitReady();
    await sleep(2000);
    const x = xServerPid();
    const sample = () => {
      const t = threadTimes(run.child.pid);
      if (x) for (const [key, seconds] of threadTimes(x)) t.set(`X server${key.slice(key.indexOf('/'))}`, seconds);
      return t;
    };
    const before = sample();
    const r = await runProbe(['strokes', STROKES, RATE, 100, 200, screen.width - 200, screen.height - 300], 900000);
    r.cpu = cpuSpent(before, sample());
    return r;
  } finally {
    await run.stop();
    if (process.env.ORVANTA_BENCH_LOG) writeFileSync(process.env.ORVANTA_BENCH_LOG, run.stdout);
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

// Only a compositor shows a transparent window as it is.
async function startCompositor() {
  const child = spawn('xcompmgr', [], { stdio: 'ignore', detached: true });
  const end = Date.now() + 10000;
  for (;;) {
    const named = await new Promise((done) => {
      const s = spawn('xdotool', ['search', '--name', '^xcompmgr$'], { stdio: ['ignore', 'pipe', 'ignore'] });
      let out = '';
      s.stdout.on('data', (d) => (out += d));
      s.on('exit', () => done(out.trim() !== ''));
    });
    if (named) break;
    if (Date.now() > end) throw new Error('xcompmgr did not start');
    await sleep(50);
  }
  await sleep(200);
  return async () => {
    try {
      process.kill(-child.pid, 'SIGTERM');
    } catch {
      // Gone already.
    }
    await sleep(300);
  };
}

const xdotool = (args) =>
  new Promise((done) => spawn('xdotool', args.map(String), { stdio: 'ignore' }).on('exit', done));

// What each paced run shows; the floor is the same page in every round.
const PACE_VARIANTS = [
  { what: 'Orvanta, as it starts (toolbar and drawing border shown)', name: 'orvanta' },
  { what: 'Orvanta, toolbar hidden (Ctrl+B)', name: 'orvanta', hideToolbar: true },
  { what: 'Orvanta, drawing border off', name: 'orvanta', settings: { show_drawing_border: false } },
  { what: 'Orvanta, toolbar hidden and border off', name: 'orvanta', hideToolbar: true, settings: { show_drawing_border: false } },
  { what: "the engine's floor (its default painting)", name: 'floor' },
];
const PACE_MOVES = 150;
const PACE_ROWS = [0.35, 0.5, 0.65];


// Three paced strokes across the middle of the screen, away from the
// toolbar's place at the top left.
async function pacedRun(variant, screen) {
  const home = newHome();
  if (variant.settings) {
    const folder = join(home, '.config', 'br.kelbrin.orvanta');
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'settings.json'), JSON.stringify(variant.settings));
  }
  const run = new Running(variant.name, home);
  try {
    await run.waitReady();
    await sleep(2000);
    const x = Math.floor(screen.width / 2 - (PACE_MOVES * 4) / 2);
    if (variant.hideToolbar) {
      await xdotool(['mousemove', x, Math.floor(screen.height / 2), 'key', 'ctrl+b']);
      await sleep(1500);
    }
    const before = threadTimes(run.child.pid);
    const ink = [];
    for (const part of PACE_ROWS) {
      const r = await runProbe(['pace', PACE_MOVES, x, Math.floor(screen.height * part)]);
      ink.push(...r.inkMs);
      await sleep(300);
    }
    const threads = cpuSpent(before, threadTimes(run.child.pid), 0);
    const cpu = threads.reduce((a, [, seconds]) => a + seconds, 0);
    const shown = ink.filter((v) => v >= 0);
    return { cpuPerMove: (cpu * 1000) / ink.length, ink: median(shown), missed: ink.length - shown.length, threads };
  } finally {
    await run.stop();
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

async function paced(screen) {
  const stop = await startCompositor();
  const chosen = PACE_VARIANTS.filter((v) => v.name !== 'floor' && PACE_ONLY.test(v.what));
  const baseline = programs.baseline ? chosen.map((v) => ({ ...v, name: 'baseline', what: `${v.what}, baseline` })) : [];
  const variants = [...chosen, ...baseline, ...PACE_VARIANTS.filter((v) => v.name === 'floor')];
  const runs = variants.map(() => []);
  try {
    // The variants take turns, so load from elsewhere on the machine weighs on all alike.
    for (let round = 0; round < PACE_ROUNDS; round++) {
      for (const [i, variant] of variants.entries()) runs[i].push(await pacedRun(variant, screen));
    }
  } finally {
    await stop();
  }
  // Per thread, the median run's CPU time per move.
  const perMove = (seconds) => (seconds * 1000) / (PACE_MOVES * PACE_ROWS.length);
  const threadsOf = (r) =>
    r.threads
      .filter(([, s]) => perMove(s) >= 1)
      .map(([key, s]) => `${key} ${perMove(s).toFixed(1)}`)
      .join(', ');
  return variants.map((variant, i) => ({
    what: variant.what,
    cpu: median(runs[i].map((r) => r.cpuPerMove)),
    ink: median(runs[i].map((r) => r.ink)),
    cpus: runs[i].map((r) => r.cpuPerMove),
    inks: runs[i].map((r) => r.ink),
    missed: runs[i].reduce((a, r) => a + r.missed, 0),
    threads: threadsOf([...runs[i]].sort((a, b) => a.cpuPerMove - b.cpuPerMove)[runs[i].length >> 1]),
  }));
}

const fmt = (v, digits = 0) => v.toFixed(digits).padStart(7);
const list = (values) => values.map((v) => v.toFixed(0)).join(' / ');
const screen = screenSize();
let met = true;
console.log(`screen ${screen.width}x${screen.height}`);
if (PARTS.includes('ratios')) {
  const { ours, blank } = await compare(screen);
  const parts = (m) => m.parts.map((p) => `${p.name} ${p.mb.toFixed(0)}`).join(', ');
  const rows = [
    ['memory at rest, PSS (MB, median of 5)', ours.memory.total, blank.memory.total, GOALS.memory],
    ['start-up to the page (ms, best of 5)', ours.startup, blank.startup, GOALS.startup],
    ['second window painted (ms, best of 3)', ours.settings, blank.settings, GOALS.settings],
  ];
  console.log(`${'what'.padEnd(40)} orvanta    blank   ratio  goal`);
  for (const [what, a, b, goal] of rows) {
    const ratio = a / b;
    met &&= ratio <= goal;
    console.log(`${what.padEnd(40)} ${fmt(a)}  ${fmt(b)}   ${ratio.toFixed(2)}  <= ${goal} ${ratio <= goal ? 'met' : 'NOT met'}`);
  }
  console.log(`  memory: orvanta ${list(ours.memories)} (${parts(ours.memory)}); blank ${list(blank.memories)} (${parts(blank.memory)})`);
  console.log(`  start-up: orvanta ${list(ours.startups)}; blank ${list(blank.startups)}`);
  console.log(`  second window: orvanta ${list(ours.opens)}; blank ${list(blank.opens)}`);
  console.log(`  second window while the shader cache fills (first ${WARM_OPENINGS} openings): orvanta ${list(ours.cold)}; blank ${list(blank.cold)}`);
}

if (PARTS.includes('startup')) {
  const runs = await startupsOnly(screen);
  const ours = runs.orvanta.startups;
  const blank = runs.blank.startups;
  const ratio = best(ours) / best(blank);
  met &&= ratio <= GOALS.startup;
  console.log(`${'what'.padEnd(40)} orvanta    blank   ratio  goal`);
  console.log(
    `${`start-up to the page (ms, best of ${STARTUP_ROUNDS})`.padEnd(40)} ${fmt(best(ours))}  ${fmt(best(blank))}   ${ratio.toFixed(2)}  <= ${GOALS.startup} ${ratio <= GOALS.startup ? 'met' : 'NOT met'}`,
  );
  console.log(`  medians: orvanta ${median(ours).toFixed(0)}, blank ${median(blank).toFixed(0)} (${(median(ours) / median(blank)).toFixed(2)})`);
  console.log(`  start-up: orvanta ${list(ours)}; blank ${list(blank)}`);
  if (runs.baseline) {
    const before = runs.baseline.startups;
    console.log(`  baseline: best ${best(before).toFixed(0)} (${(best(before) / best(blank)).toFixed(2)}), median ${median(before).toFixed(0)} (${(median(before) / median(blank)).toFixed(2)}); ${list(before)}`);
  }
}

if (PARTS.includes('load') && STROKES > 0) {
  const load = await drawingLoad(screen);
  const frames = load.finalAfterMs / (1000 / 60);
  const loadMet = load.settled && frames <= LOAD_GOAL_FRAMES;
  met &&= loadMet;
  console.log(
    `drawing load: ${load.strokes} strokes, ${load.events} events in ${(load.inputMs / 1000).toFixed(1)} s (${load.ratePerSecond.toFixed(0)}/s); ` +
      `screen final ${load.finalAfterMs.toFixed(0)} ms after the last event (${frames.toFixed(1)} frames${load.settled ? '' : ', still changing'}); ` +
      `goal <= ${LOAD_GOAL_FRAMES} frames ${loadMet ? 'met' : 'NOT met'}`,
  );
  console.log(`  CPU seconds during the strokes: ${load.cpu.map(([key, s]) => `${key} ${s.toFixed(1)}`).join(', ')}`);
}
if (PARTS.includes('pace')) {
  const rows = await paced(screen);
  const floor = rows[rows.length - 1];
  console.log(`single pen moves at a human pace under xcompmgr: ${PACE_MOVES * PACE_ROWS.length} moves a run, medians of ${PACE_ROUNDS} runs`);
  const width = Math.max(...rows.map((r) => r.what.length)) + 2;
  console.log(`${'what is shown'.padEnd(width)} CPU/move (ms)  ratio   ink (ms)  ratio`);
  for (const row of rows) {
    const c = row.cpu / floor.cpu;
    const k = row.ink / floor.ink;
    console.log(`${row.what.padEnd(width)} ${fmt(row.cpu, 1)}      ${c.toFixed(2)}    ${fmt(row.ink, 1)}   ${k.toFixed(2)}`);
  }
  for (const row of rows) {
    const runsText = row.cpus.map((c, i) => `${c.toFixed(1)}/${row.inks[i].toFixed(1)}`).join(' ');
    console.log(`  ${row.what}: CPU/ink per run ${runsText}${row.missed ? `; ${row.missed} moves without ink in 500 ms` : ''}`);
    console.log(`    CPU ms per move by thread (median run): ${row.threads}`);
  }
  const shown = rows[0]; // as it starts, unless ORVANTA_BENCH_PACE_ONLY left it out
  const paceMet = shown.cpu <= GOALS.pace * floor.cpu && shown.ink <= GOALS.pace * floor.ink;
  met &&= paceMet;
  console.log(`as it starts against the floor: goal CPU and ink <= ${GOALS.pace} x the floor's ${paceMet ? 'met' : 'NOT met'}`);
}
console.log(`goals: ${met ? 'all met' : 'NOT all met'}`);
