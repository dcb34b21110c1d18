// The real program on the desktops of setups.mjs. A case says which set-ups
// it runs on; each set-up is started once, every case of it runs there in
// turn, and each case starts its own instance and ends only what it started.
//
//   ORVANTA_APP_FILTER=text    only cases whose name contains the text
//   ORVANTA_APP_SETUPS=a,b     only these set-ups
//   ORVANTA_KEEP_SHOTS=dir     pictures of failing cases kept there
//   SWAY_DEBUG=1               sway's debug log with a failing case's report
import { Program, findWindow, windowGeometry, windowProperty, rootPixels, settledShot, stackingOrder, waitFor, sh } from './harness.mjs';
import { Desktop, Helper, SETUPS } from './setups.mjs';
import { mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const binary = process.argv[2];
const here = dirname(fileURLToPath(import.meta.url));
const tests = [];
// test(name, fn, { setups: ['default', 'openbox'] })
export function test(name, fn, { setups = ['default'] } = {}) {
  for (const setup of setups) if (!SETUPS[setup]) throw new Error(`${name}: unknown set-up ${setup}`);
  tests.push({ name, fn, setups });
}
globalThis.appTest = test;

for (const file of readdirSync(join(here, 'cases')).filter((f) => f.endsWith('.mjs')).sort()) {
  await import(join(here, 'cases', file));
}

const filter = process.env.ORVANTA_APP_FILTER ?? '';
const only = process.env.ORVANTA_APP_SETUPS ? process.env.ORVANTA_APP_SETUPS.split(',') : null;
const selected = tests.filter((t) => t.name.includes(filter));

function contextFor(desktop) {
  const env = () => desktop.processEnv;
  class DesktopProgram extends Program {
    constructor(path, options = {}) {
      super(path, { ...options, env: { ...desktop.env, ...options.env } });
    }
  }
  return {
    binary,
    setup: desktop.name,
    screen: desktop.screen,
    env: desktop.env,
    Program: DesktopProgram,
    waitFor,
    sh: (cmd, args, opts = {}) => sh(cmd, args, { ...opts, env: { ...env(), ...opts.env } }),
    findWindow: (title) => findWindow(title, env()),
    windowGeometry: (id) => windowGeometry(id, env()),
    windowProperty: (id, name) => windowProperty(id, name, env()),
    rootPixels: () => rootPixels(desktop.screen, env()),
    settledShot: (window, file, options) => settledShot(window, file, env(), options),
    stackingOrder: () => stackingOrder(env()),
    // Another program on this desktop; the case ends it with stop().
    launch: (cmd, args) => new Helper(cmd, cmd, args, env()),
    // The overlay's open-settings key; gives the settings window's id.
    openSettings: async (overlay) => {
      await sh('xdotool', ['windowfocus', '--sync', overlay], { env: env() });
      await sh('xdotool', ['key', '--clearmodifiers', 'ctrl+comma'], { env: env() });
      return waitFor('the settings window', () => findWindow('Orvanta Settings', env()), { timeout: 20000 });
    },
    // With ORVANTA_KEEP_SHOTS=dir, keeps packed RGB pixels of the screen as
    // dir/<set-up>-<name>.png for a person to look at.
    keepShot: async (shotName, pixels) => {
      const dir = process.env.ORVANTA_KEEP_SHOTS;
      if (!dir) return;
      mkdirSync(dir, { recursive: true });
      const raw = join(dir, `${desktop.name}-${shotName}.rgb`);
      writeFileSync(raw, pixels);
      const { width, height } = desktop.screen;
      await sh('convert', ['-size', `${width}x${height}`, '-depth', '8', `rgb:${raw}`, raw.replace(/\.rgb$/, '.png')]);
      rmSync(raw, { force: true });
    },
    desktop,
  };
}

let passed = 0;
let failed = 0;
for (const name of Object.keys(SETUPS)) {
  if (only && !only.includes(name)) continue;
  const cases = selected.filter((t) => t.setups.includes(name));
  if (!cases.length) continue;
  const desktop = new Desktop(name);
  console.log(`# ${name}: ${desktop.setup.description}`);
  try {
    await desktop.start();
  } catch (error) {
    failed += cases.length;
    console.log(`not ok - set-up ${name} did not start (${cases.length} cases)\n${error?.stack ?? error}\n${desktop.describe()}`);
    await desktop.stop();
    continue;
  }
  const ctx = contextFor(desktop);
  for (const t of cases) {
    const started = Date.now();
    try {
      await t.fn(ctx);
      passed++;
      console.log(`ok - ${t.name} [${name}] (${Date.now() - started} ms)`);
    } catch (error) {
      failed++;
      console.log(`not ok - ${t.name} [${name}]\n${error?.stack ?? error}\n${desktop.describe()}`);
    }
  }
  await desktop.stop();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
