// Small helpers for driving the real program: a private HOME per run, the
// program's output collected, and waits that always have a limit.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function sh(cmd, args, opts = {}) {
  return new Promise((resolve) => {
    execFile(cmd, args, { timeout: 15000, ...opts }, (error, stdout, stderr) => {
      resolve({ code: error ? (error.code ?? 1) : 0, stdout: String(stdout), stderr: String(stderr) });
    });
  });
}

export async function waitFor(what, check, { timeout = 20000, interval = 100 } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await new Promise((r) => setTimeout(r, interval));
  }
  throw new Error(`timed out waiting for ${what}`);
}

export class Program {
  constructor(binary, { env = {}, home, prepare } = {}) {
    this.home = home ?? mkdtempSync(join(tmpdir(), 'orvanta-app-'));
    this.ownsHome = !home;
    for (const d of ['.config', '.cache', '.local/share', 'tmp']) mkdirSync(join(this.home, d), { recursive: true });
    if (prepare) prepare(this.home);
    this.stdout = '';
    this.stderr = '';
    this.exit = null;
    this.child = spawn(binary, [], {
      env: {
        ...process.env,
        HOME: this.home,
        XDG_CONFIG_HOME: join(this.home, '.config'),
        XDG_CACHE_HOME: join(this.home, '.cache'),
        XDG_DATA_HOME: join(this.home, '.local/share'),
        TMPDIR: join(this.home, 'tmp'),
        ORVANTA_API_BASE_URL: 'http://127.0.0.1:9',
        LANG: 'C.UTF-8',
        NO_AT_BRIDGE: '1',
        GTK_A11Y: 'none',
        ...env,
      },
      stdio: ['ignore', 'pipe', 'pipe'],
      // Its own process group, so the web engine's helper processes end with it.
      detached: true,
    });
    this.child.stdout.on('data', (d) => (this.stdout += d));
    this.child.stderr.on('data', (d) => (this.stderr += d));
    this.exited = new Promise((resolve) => {
      this.child.on('exit', (code, signal) => {
        this.exit = { code, signal };
        resolve(this.exit);
      });
    });
  }

  get settingsPath() {
    return join(this.home, '.config', 'br.kelbrin.orvanta', 'settings.json');
  }

  waitForOutput(text, timeout = 20000) {
    return waitFor(`"${text}" on standard output`, () => this.stdout.includes(text), { timeout });
  }

  signalGroup(signal) {
    try {
      process.kill(-this.child.pid, signal);
    } catch {
      // The group is gone already.
    }
  }

  async stop() {
    if (!this.exit) {
      this.child.kill('SIGTERM');
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(timer);
    }
    this.signalGroup('SIGTERM');
    await new Promise((r) => setTimeout(r, 300));
    this.signalGroup('SIGKILL');
    // The web engine's helper processes may still be writing their caches.
    if (this.ownsHome) rmSync(this.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    // A critical is GLib's word for a broken precondition: the program did
    // something wrong even when nothing showed it. Told once, by the first stop.
    const criticals = this.stderr.split('\n').filter((line) => line.includes('-CRITICAL **'));
    if (criticals.length && !this.criticalsTold) {
      this.criticalsTold = true;
      throw new Error(`critical on standard error:\n${criticals.join('\n')}\n${this.describe()}`);
    }
    return this.exit;
  }

  describe() {
    return `--- stdout\n${this.stdout.slice(-3000)}\n--- stderr\n${this.stderr.slice(-3000)}`;
  }
}

// The X window id of the first mapped window with this exact title.
export async function findWindow(title, env) {
  const r = await sh('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], { env });
  const ids = r.stdout.split('\n').filter(Boolean);
  return ids.length ? ids[0] : null;
}

export async function windowGeometry(id, env) {
  const r = await sh('xwininfo', ['-id', id], { env });
  const num = (label) => Number((r.stdout.match(new RegExp(`${label}:\\s+(-?\\d+)`)) ?? [])[1]);
  return {
    x: num('Absolute upper-left X'),
    y: num('Absolute upper-left Y'),
    width: num('Width'),
    height: num('Height'),
    mapped: /Map State: IsViewable/.test(r.stdout),
  };
}

export async function windowProperty(id, name, env) {
  const r = await sh('xprop', ['-id', id, name], { env });
  return r.stdout;
}

// The whole screen as packed 8-bit RGB, rows top to bottom.
export function rootPixels(screen, env) {
  return new Promise((resolve, reject) => {
    execFile('import', ['-window', 'root', '-depth', '8', 'rgb:-'],
      { env, encoding: 'buffer', maxBuffer: 64 * 1024 * 1024, timeout: 15000 }, (error, stdout) => {
        if (error) reject(error);
        else if (stdout.length !== screen.width * screen.height * 3) reject(new Error(`root window grab of ${stdout.length} bytes`));
        else resolve(stdout);
      });
  });
}

// Captures a window (or 'root') into a PNG file once its picture has settled:
// something is drawn and two captures in a row are the same. A newly shown
// web view may take a few seconds for its first composited frame.
export async function settledShot(window, file, env, { timeout = 20000, interval = 300 } = {}) {
  const previous = `${file}.previous.png`;
  let have = false;
  try {
    return await waitFor(`a settled picture of window ${window}`, async () => {
      await sh('import', ['-window', window, file], { env });
      const mean = Number.parseFloat((await sh('convert', [file, '-format', '%[fx:mean]', 'info:'], { env })).stdout);
      let same = false;
      if (have) {
        const diff = await sh('compare', ['-metric', 'AE', previous, file, 'null:'], { env });
        same = Number.parseFloat(diff.stderr) === 0;
      }
      await sh('cp', [file, previous], { env });
      have = true;
      return same && mean > 0.01 ? file : null;
    }, { timeout, interval });
  } finally {
    rmSync(previous, { force: true });
  }
}

// The window manager's stacking order of its client windows, bottom to top,
// as numbers (xdotool gives decimal ids, xprop hexadecimal).
export async function stackingOrder(env) {
  const r = await sh('xprop', ['-root', '_NET_CLIENT_LIST_STACKING'], { env });
  return (r.stdout.match(/0x[0-9a-f]+/gi) ?? []).map((id) => Number.parseInt(id, 16));
}

// The root window's children, topmost first, as numbers. A window manager
// reparents a client into a frame of its own, so a client is compared by
// its top-level ancestor (topLevelOf).
export async function rootChildren(env) {
  const r = await sh('xwininfo', ['-root', '-children'], { env });
  return [...r.stdout.matchAll(/^\s+(0x[0-9a-f]+)\s/gim)].map((m) => Number.parseInt(m[1], 16));
}

export async function topLevelOf(id, env) {
  let window = Number(id);
  for (let depth = 0; depth < 10; depth++) {
    const r = await sh('xwininfo', ['-id', String(window), '-tree'], { env });
    const root = Number.parseInt((r.stdout.match(/Root window id: (0x[0-9a-f]+)/i) ?? [])[1], 16);
    const parent = Number.parseInt((r.stdout.match(/Parent window id: (0x[0-9a-f]+)/i) ?? [])[1], 16);
    if (!parent || parent === root) return window;
    window = parent;
  }
  return window;
}
