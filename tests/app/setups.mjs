// The desktops a program case can run on. Each set-up gets its own X server
// (Xvfb picks a free display number itself, so runs side by side never
// collide), its own session bus, and optionally a real window manager, a
// compositing manager and another program's window. `env` is what the
// program under test gets on top of that: the WebKit renderer path.
//
// A case names the set-ups it runs on; one that does not runs on "default".
import { spawn } from 'node:child_process';
import { chmodSync, chownSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sh, waitFor } from './harness.mjs';

const DMABUF_OFF = { WEBKIT_DISABLE_DMABUF_RENDERER: '1' };
// WebKit's own switch: no accelerated compositing at all, as on machines
// where the program's GL stack cannot be used.
const ACCELERATION_OFF = { WEBKIT_DISABLE_COMPOSITING_MODE: '1' };
// Without a GPU the program paints on the CPU; this keeps WebKit's GPU
// painting, here through Mesa's software GL, as on a machine with a GPU.
const GPU_PAINTING = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '0' };

export const SETUPS = {
  default: { description: 'Xvfb, no window manager, default renderer' },
  'dmabuf-off': { description: 'Xvfb, no window manager, DMA-BUF renderer off', env: DMABUF_OFF },
  'gpu-painting': { description: 'Xvfb, no window manager, GPU painting (software GL)', env: GPU_PAINTING },
  'acceleration-off': { description: 'Xvfb, no window manager, accelerated compositing off', env: ACCELERATION_OFF },
  openbox: {
    description: 'openbox with xcompmgr and an xterm, default renderer',
    windowManager: 'openbox',
    compositor: 'xcompmgr',
    otherWindow: true,
  },
  'openbox-dmabuf-off': {
    description: 'openbox with xcompmgr and an xterm, DMA-BUF renderer off',
    windowManager: 'openbox',
    compositor: 'xcompmgr',
    otherWindow: true,
    env: DMABUF_OFF,
  },
  'openbox-plain': { description: 'openbox without a compositing manager', windowManager: 'openbox' },
  // A tiling manager: the xterm is tiled over the whole screen, the overlay
  // floats above it. i3 maps a window again shifted by where its frame was.
  i3: {
    description: 'i3 with picom (xrender) and an xterm, default renderer',
    windowManager: 'i3',
    compositor: 'picom',
    otherWindow: true,
  },
  // Xfce's manager with its own compositor and the Xfce panel at the top of
  // the screen, which takes its rows out of the work area.
  xfwm4: {
    description: 'xfwm4 with its compositor, the Xfce panel and an xterm, default renderer',
    windowManager: 'xfwm4',
    panel: 'xfce4-panel',
    otherWindow: true,
  },
  // weston's own X window manager, which places every new window itself
  // and keeps no workspaces. weston runs on its x11 back-end inside the
  // set-up's Xvfb, which gives its seat a keyboard and a pointer; the
  // programs are clients of its XWayland, on a Wayland session with no
  // screenshot service for them.
  weston: {
    description: "weston 10's XWayland (x11 back-end in Xvfb) with an xterm",
    weston: true,
    otherWindow: true,
    workspaces: false,
  },
  // A wlroots session: headless sway with XWayland, both WAYLAND_DISPLAY
  // and DISPLAY set, as a Wayland desktop starts its programs.
  sway: { description: 'headless sway with XWayland', wayland: true, screen: { width: 1280, height: 720 } },
  // Two monitors side by side, the right one primary, and GDK's integer
  // scale: every logical pixel of the program is two of the screen's. Xvfb
  // has one RandR output, and GDK counts only monitors that have one, so
  // this desktop is an X server with the dummy video driver.
  'two-monitors-scale-2': {
    description: 'Xorg dummy: two 1600 x 1800 monitors, the right one primary, GDK_SCALE=2',
    screen: { width: 3200, height: 1800 },
    monitors: [
      { output: 'DUMMY0', x: 0, y: 0, width: 1600, height: 1800 },
      { output: 'DUMMY1', x: 1600, y: 0, width: 1600, height: 1800, primary: true },
    ],
    env: { GDK_SCALE: '2' },
  },
};

// An X server whose outputs are the set-up's monitors.
const DUMMY_CONFIG = `Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 262144
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
  EndSubSection
EndSection
`;

// A CVT-style mode line for a monitor of this size at 60 Hz; the dummy
// driver shows any mode it is given.
function modeLine({ width, height }) {
  const [hs, he, ht] = [width + 120, width + 288, width + 576];
  const [vs, ve, vt] = [height + 3, height + 13, height + 80];
  return [`${width}x${height}`, ((ht * vt * 60) / 1e6).toFixed(2), width, hs, he, ht, height, vs, ve, vt, '-hsync', '+vsync'].map(String);
}

export const SCREEN = { width: 1600, height: 900 };

// A process of the set-up; ended by its own id.
export class Helper {
  constructor(name, cmd, args, env, stdio = ['ignore', 'ignore', 'pipe']) {
    this.name = name;
    this.log = '';
    this.exit = null;
    this.child = spawn(cmd, args, { env, stdio });
    this.child.on('error', (error) => (this.log += `\n${error.message}`));
    if (this.child.stderr) this.child.stderr.on('data', (d) => (this.log = (this.log + d).slice(-(process.env.SWAY_DEBUG ? 40000 : 4000))));
    this.exited = new Promise((resolve) => this.child.on('exit', (code, signal) => resolve((this.exit = { code, signal }))));
  }

  async stop() {
    if (this.exit) return;
    this.child.kill('SIGTERM');
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 3000);
    await this.exited;
    clearTimeout(timer);
  }
}

function readLine(stream, what, timeout = 10000) {
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`no ${what} within ${timeout} ms`)), timeout);
    stream.on('data', (d) => {
      text += d;
      const end = text.indexOf('\n');
      if (end >= 0) {
        clearTimeout(timer);
        resolve(text.slice(0, end).trim());
      }
    });
    stream.on('end', () => {
      clearTimeout(timer);
      reject(new Error(`no ${what}: the stream ended`));
    });
  });
}

export class Desktop {
  constructor(name) {
    this.name = name;
    this.setup = SETUPS[name];
    if (!this.setup) throw new Error(`unknown set-up ${name}`);
    this.helpers = [];
    this.env = {};
    this.screen = this.setup.screen ?? SCREEN;
  }

  // The environment of every process started on this desktop.
  get processEnv() {
    return { ...process.env, ...this.env };
  }

  async start() {
    this.home = mkdtempSync(join(tmpdir(), `orvanta-desktop-${this.name}-`));
    mkdirSync(join(this.home, '.config'), { recursive: true });
    const base = { ...process.env, HOME: this.home, XDG_CONFIG_HOME: join(this.home, '.config') };
    if (this.setup.wayland) return this.startWayland(base);

    // weston's window leaves a margin of the Xvfb free: its seat follows
    // the pointer only once the pointer has come in from outside.
    const margin = this.setup.weston ? 64 : 0;
    const x = this.setup.monitors ? this.dummyServer() : new Helper('Xvfb', 'Xvfb', [
      '-displayfd', '3', '-screen', '0', `${this.screen.width + margin}x${this.screen.height + margin}x24`,
      '+extension', 'RANDR', '+extension', 'Composite', '-nolisten', 'tcp', '-noreset',
    ], base, ['ignore', 'ignore', 'pipe', 'pipe']);
    this.helpers.push(x);
    const number = await readLine(x.child.stdio[3], `display number from ${x.name}`).catch((e) => {
      throw new Error(`${e.message}\n${x.log}`);
    });
    this.env.DISPLAY = `:${number}`;
    if (this.setup.monitors) await this.arrangeMonitors({ ...base, DISPLAY: this.env.DISPLAY });
    this.env.WAYLAND_DISPLAY = '';
    this.env.XDG_SESSION_TYPE = 'x11';

    const bus = new Helper('dbus-daemon', 'dbus-daemon', ['--session', '--nofork', '--print-address=1'], base, ['ignore', 'pipe', 'pipe']);
    this.helpers.push(bus);
    this.env.DBUS_SESSION_BUS_ADDRESS = await readLine(bus.child.stdout, 'session bus address');

    if (this.setup.weston) await this.startWeston(base);
    const env = { ...base, ...this.env };
    const manager = this.setup.windowManager;
    if (manager) {
      const args = { i3: ['-c', this.i3Config()], xfwm4: ['--compositor=on', '--sm-client-disable'] }[manager] ?? ['--sm-disable'];
      this.helpers.push(new Helper(manager, manager, args, env));
      await waitFor(`${manager} managing the screen`, async () =>
        /_NET_SUPPORTING_WM_CHECK\(WINDOW\): window id/.test((await sh('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env })).stdout));
    }
    const compositor = this.setup.compositor;
    if (compositor) {
      this.helpers.push(new Helper(compositor, compositor, compositor === 'picom' ? ['--backend', 'xrender'] : [], env));
      await waitFor(`${compositor} owning the compositing selection`, async () => (await compositorRunning(compositor, env)));
    }
    if (this.setup.panel) {
      this.helpers.push(new Helper(this.setup.panel, this.setup.panel, [], env));
      await waitFor('the panel shown', async () => (await sh('xdotool', ['search', '--onlyvisible', '--class', '^Xfce4-panel$'], { env })).stdout.trim());
    }
    if (this.setup.otherWindow) {
      this.helpers.push(new Helper('xterm', 'xterm', ['-geometry', '80x24+200+150', '-title', 'Other window', '-e', 'sleep', '100000'], env));
      await waitFor('the other window', async () => (await sh('xdotool', ['search', '--onlyvisible', '--name', '^Other window$'], { env })).stdout.trim());
    }
    for (const [key, value] of Object.entries(this.setup.env ?? {})) this.env[key] = value;
  }

  // Two lines, as a user's first configuration; no bar, so the screen is
  // the monitor's whole rectangle.
  i3Config() {
    const config = join(this.home, 'i3.conf');
    writeFileSync(config, '# i3 config file (v4)\nfont pango:monospace 8\n');
    return config;
  }

  // weston on the Xvfb just started; DISPLAY becomes its XWayland's, and
  // the Xvfb stays reachable as `outerDisplay` (weston's output and seat).
  async startWeston(base) {
    const runtime = join(this.home, 'runtime');
    mkdirSync(runtime, { mode: 0o700 });
    const socket = `wayland-orvanta-${this.name}`;
    const log = join(this.home, 'weston.log');
    const { width, height } = this.screen;
    this.helpers.push(new Helper('weston', 'weston', [
      '--backend=x11-backend.so', `--width=${width}`, `--height=${height}`, '--use-pixman', '--xwayland',
      '--no-config', '--idle-time=0', `--socket=${socket}`, `--log=${log}`,
    ], { ...base, DISPLAY: this.env.DISPLAY, XDG_RUNTIME_DIR: runtime }));
    const number = await waitFor('weston\'s XWayland display', () => {
      try {
        return (readFileSync(log, 'utf8').match(/xserver listening on display :(\d+)/) ?? [])[1];
      } catch {
        return null;
      }
    });
    this.outerDisplay = this.env.DISPLAY;
    this.env.DISPLAY = `:${number}`;
    this.env.WAYLAND_DISPLAY = join(runtime, socket);
    this.env.XDG_SESSION_TYPE = 'wayland';
    this.env.XDG_RUNTIME_DIR = runtime;
    await waitFor('XWayland answering', async () => (await sh('xdpyinfo', [], { env: { ...base, ...this.env } })).code === 0);
    const outer = { ...base, DISPLAY: this.outerDisplay };
    await sh('xdotool', ['mousemove', '--sync', String(width + 32), String(height + 32)], { env: outer });
    await sh('xdotool', ['mousemove', '--sync', String(width / 2), String(height / 2)], { env: outer });
  }

  dummyServer() {
    const config = join(this.home, 'xorg.conf');
    writeFileSync(config, DUMMY_CONFIG);
    mkdirSync(join(this.home, 'xorg.conf.d'));
    return new Helper('Xorg', '/usr/lib/xorg/Xorg', [
      '-displayfd', '3', '-config', config, '-configdir', join(this.home, 'xorg.conf.d'),
      '-logfile', join(this.home, 'Xorg.log'), '-nolisten', 'tcp', '-noreset', '-keeptty', '-novtswitch',
    ], { ...process.env, HOME: this.home }, ['ignore', 'ignore', 'pipe', 'pipe']);
  }

  async arrangeMonitors(env) {
    const run = async (args) => {
      const r = await sh('xrandr', args, { env });
      if (r.code !== 0) throw new Error(`xrandr ${args.join(' ')}: ${r.stderr}`);
    };
    const args = ['--fb', `${this.screen.width}x${this.screen.height}`];
    const added = new Set();
    for (const m of this.setup.monitors) {
      const line = modeLine(m);
      if (!added.has(line[0])) await run(['--newmode', ...line]);
      added.add(line[0]);
      await run(['--addmode', m.output, line[0]]);
      args.push('--output', m.output, '--mode', line[0], '--pos', `${m.x}x${m.y}`, ...(m.primary ? ['--primary'] : []));
    }
    await run(args);
    // The server reports an output's connection as of its last probe; probe
    // once more so that programs asking for the current state see both.
    await waitFor('every monitor connected', async () => {
      const r = await sh('xrandr', [], { env });
      return this.setup.monitors.every((m) => new RegExp(`^${m.output} connected`, 'm').test(r.stdout));
    }, { timeout: 5000 });
  }

  async startWayland(base) {
    this.screen = this.setup.screen;
    const { width, height } = this.screen;
    // sway refuses to run as root; as root it runs as nobody.
    const asRoot = process.getuid() === 0;
    const runtime = join(this.home, 'runtime');
    mkdirSync(runtime, { mode: 0o700 });
    chmodSync(this.home, 0o755);
    if (asRoot) chownSync(runtime, 65534, 65534);
    const session = join(runtime, 'session');
    const config = join(this.home, 'sway.conf');
    writeFileSync(config, [
      `output HEADLESS-1 resolution ${width}x${height} position 0 0 bg #123456 solid_color`,
      'xwayland force',
      // XWayland lets in its own user only; the tests and the program run
      // as root. Written once XWayland answers.
      `exec sh -c 'for i in $(seq 100); do xhost +si:localuser:root >/dev/null 2>&1 && break; sleep 0.1; done; ` +
        `printf "%s\\n%s\\n" "$DISPLAY" "$SWAYSOCK" > ${session}.tmp && mv ${session}.tmp ${session}'`,
      '',
    ].join('\n'));
    chmodSync(config, 0o644);
    const env = {
      PATH: '/usr/bin:/bin', HOME: this.home, XDG_RUNTIME_DIR: runtime, WLR_BACKENDS: 'headless',
      WLR_HEADLESS_OUTPUTS: '1', WLR_RENDERER: 'pixman', WLR_LIBINPUT_NO_DEVICES: '1',
    };
    const [cmd, args] = asRoot
      ? ['setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', 'sway', ...(process.env.SWAY_DEBUG ? ['-d'] : []), '-c', config]]
      : ['sway', ['-c', config]];
    this.helpers.push(new Helper('sway', cmd, args, env));
    const lines = await waitFor('sway and XWayland started', () => {
      try {
        const text = readFileSync(session, 'utf8').trim().split('\n');
        return text.length === 2 && text[0] && text[1] ? text : null;
      } catch {
        return null;
      }
    });
    const socket = readdirSync(runtime).find((f) => /^wayland-\d+$/.test(f));
    this.env.WAYLAND_DISPLAY = join(runtime, socket);
    this.env.DISPLAY = lines[0];
    this.env.SWAYSOCK = lines[1];
    this.env.XDG_SESSION_TYPE = 'wayland';
    // The programs' own runtime folder; the compositor's belongs to nobody.
    const own = join(this.home, 'runtime-root');
    mkdirSync(own, { mode: 0o700 });
    this.env.XDG_RUNTIME_DIR = own;
    await waitFor('XWayland answering', async () => (await sh('xdpyinfo', [], { env: { ...base, ...this.env } })).code === 0);
    const bus = new Helper('dbus-daemon', 'dbus-daemon', ['--session', '--nofork', '--print-address=1'], base, ['ignore', 'pipe', 'pipe']);
    this.helpers.push(bus);
    this.env.DBUS_SESSION_BUS_ADDRESS = await readLine(bus.child.stdout, 'session bus address');

    // What a real session has and headless sway lacks: a pointer and a
    // keyboard on the seat, and a panel's StatusNotifier watcher for tray
    // icons. They stay for the whole set-up and end with it.
    const tools = await buildTools(this.home);
    const sessionEnv = { ...base, ...this.env };
    const devices = new Helper('seat-devices', tools.devices, [], sessionEnv, ['pipe', 'pipe', 'pipe']);
    this.helpers.push(devices);
    await readLine(devices.child.stdout, 'the seat devices').catch((e) => {
      throw new Error(`${e.message}\n${devices.log}`);
    });
    const watcher = new Helper('status-notifier-watcher', tools.watcher, [], sessionEnv, ['pipe', 'pipe', 'pipe']);
    this.helpers.push(watcher);
    // Registrations come later, one line each, as tray icons appear.
    this.trayItems = [];
    let pending = '';
    watcher.child.stdout.on('data', (d) => {
      pending += d;
      for (let end; (end = pending.indexOf('\n')) >= 0; pending = pending.slice(end + 1)) {
        const [word, name, path] = pending.slice(0, end).split(' ');
        if (word === 'item') this.trayItems.push({ name, path });
      }
    });
    await readLine(watcher.child.stdout, 'the StatusNotifier watcher').catch((e) => {
      throw new Error(`${e.message}\n${watcher.log}`);
    });
  }

  // Lines the set-up's own programs wrote, for a failing case.
  describe() {
    return this.helpers.filter((h) => h.log.trim()).map((h) => `--- ${h.name}\n${h.log.slice(-1500)}`).join('\n');
  }

  async stop() {
    const services = await this.busServices();
    for (const helper of [...this.helpers].reverse()) await helper.stop();
    this.helpers = [];
    // The services the session bus started (xfconfd) leave it, outlive it
    // and write in the home: ended by their ids, and waited for.
    for (const pid of services) {
      try {
        process.kill(pid, 'SIGTERM');
      } catch {
        // Gone already.
      }
    }
    await waitFor('the session bus services ended', () => services.every((pid) => !running(pid)), { timeout: 5000 }).catch(() => undefined);
    if (this.home) rmSync(this.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }

  // The processes that own a name on the set-up's session bus, other than
  // the set-up's own, asked of the bus while it still runs.
  async busServices() {
    const address = this.env.DBUS_SESSION_BUS_ADDRESS;
    if (!address) return [];
    const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: address };
    const bus = (method, ...args) => sh('gdbus', ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
      '--method', `org.freedesktop.DBus.${method}`, ...args], { env, timeout: 3000 });
    const names = [...(await bus('ListNames')).stdout.matchAll(/'([^':][^']*)'/g)].map((m) => m[1]).filter((n) => n !== 'org.freedesktop.DBus');
    const own = new Set([process.pid, ...this.helpers.map((h) => h.child.pid)]);
    const pids = new Set();
    for (const name of names) {
      const pid = Number(((await bus('GetConnectionUnixProcessID', name)).stdout.match(/uint32 (\d+)/) ?? [])[1]);
      if (pid && !own.has(pid)) pids.add(pid);
    }
    return [...pids];
  }
}

// A process that has not ended (a zombie has).
function running(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// The set-up's own small Wayland and D-Bus clients, compiled for this run.
async function buildTools(home) {
  const source = join(dirname(fileURLToPath(import.meta.url)), 'tools');
  const out = join(home, 'tools');
  mkdirSync(out, { recursive: true });
  const run = async (cmd, args) => {
    const r = await sh(cmd, args, { timeout: 60000 });
    if (r.code !== 0) throw new Error(`${cmd} ${args.join(' ')}: ${r.stderr}`);
    return r.stdout.trim().split(/\s+/).filter(Boolean);
  };
  const protocols = [];
  for (const name of ['wlr-virtual-pointer-unstable-v1', 'virtual-keyboard-unstable-v1']) {
    const xml = join(source, `${name}.xml`);
    await run('wayland-scanner', ['client-header', xml, join(out, `${name}-client-protocol.h`)]);
    await run('wayland-scanner', ['private-code', xml, join(out, `${name}-protocol.c`)]);
    protocols.push(join(out, `${name}-protocol.c`));
  }
  const devices = join(out, 'seat-devices');
  const watcher = join(out, 'status-notifier-watcher');
  await Promise.all([
    run('cc', ['-O', '-I', out, '-o', devices, join(source, 'seat-devices.c'), ...protocols,
      ...(await run('pkg-config', ['--cflags', '--libs', 'wayland-client', 'xkbcommon']))]),
    run('cc', ['-O', '-o', watcher, join(source, 'status-notifier-watcher.c'), ...(await run('pkg-config', ['--cflags', '--libs', 'gio-2.0']))]),
  ]);
  return { devices, watcher };
}

// xcompmgr and picom name the window that owns the compositing selection,
// and take the selection right after naming it.
async function compositorRunning(name, env) {
  return (await sh('xdotool', ['search', '--name', `^${name}$`], { env })).stdout.trim() !== '';
}
