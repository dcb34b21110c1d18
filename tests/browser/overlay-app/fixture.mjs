// The shipped overlay page, built from ui/ as the program embeds it, served
// on loopback with the program's content-security policy, with a fake shell
// interface installed before the page's scripts run.
import { createHash } from 'node:crypto';
import { readdir, readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { build } from 'vite';
import { pagesOut, repoRoot } from '../harness/runner.mjs';
import { serveFolder } from '../harness/server.mjs';

const out = join(dirname(pagesOut), 'overlay-app-ui');

let built;

function buildOnce() {
  built ??= (async () => {
    await build({ configFile: join(repoRoot, 'ui', 'vite.config.ts'), logLevel: 'warn', build: { outDir: out, emptyOutDir: true } });
    return policyFor(out);
  })();
  return built;
}

// The directives the program sends with its pages; 'self' is the loopback
// origin here, as it is the app scheme's in the program.
async function policyFor(folder) {
  const hashes = [];
  for (const file of (await readdir(join(folder, 'assets'))).filter((f) => /\.m?js$/.test(f))) {
    hashes.push(`'sha256-${createHash('sha256').update(await readFile(join(folder, 'assets', file))).digest('base64')}'`);
  }
  hashes.sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)));
  const origin = 'orvanta://localhost';
  return [
    `default-src 'self' data: asset: ${origin}`,
    `script-src 'self' 'unsafe-inline' ${hashes.join(' ')}`,
    "style-src 'self' 'unsafe-inline'",
    `img-src 'self' data: asset: ${origin}`,
    `connect-src 'self' ipc: ${origin}`,
  ].join('; ');
}

export async function serveOverlay() {
  const policy = await buildOnce();
  return serveFolder(out, {
    headers: (_path, type) => (type.startsWith('text/html') ? { 'Content-Security-Policy': policy } : {}),
  });
}

/** What get_settings answers for a default settings file. */
export function overlaySettings(overrides = {}) {
  return {
    app_scale: 100,
    custom_colors: {},
    key_binding_clear_desk: 'Control+L',
    key_binding_open_settings: 'Control+,',
    key_binding_show_hide_app: 'CmdOrCtrl+Shift+D',
    key_binding_show_hide_drawings: 'Control+I',
    key_binding_show_hide_toolbar: 'Control+B',
    key_binding_show_hide_whiteboard: 'Control+K',
    key_binding_toggle_toolbar_orientation: 'Control+Space',
    language: 'auto',
    magnetic_border: true,
    max_stroke_width: 72,
    show_drawing_border: true,
    show_tool_bar: true,
    show_whiteboard: false,
    systemLocale: 'en-US',
    theme: 'dark',
    tool_bar_active_color_index: 2,
    tool_bar_active_tool: 'pen',
    tool_bar_active_weight_index: 1,
    tool_bar_custom_width: 8,
    tool_bar_default_figure: 'arrow',
    tool_bar_x: 5,
    tool_bar_y: 5,
    toolbar_items: {},
    toolbar_orientation: 'horizontal',
    whiteboard_style: 'standard',
    ...overrides,
  };
}

/** The fake shell: every call lands in window.__fakeShell.calls; get_settings answers `settings`. */
export function fakeShellScript(settings = overlaySettings()) {
  const setup = JSON.stringify({ get_settings: settings, take_screenshot: { success: true, filepath: '/tmp/shot.png' } });
  return {
    content: `(() => {
      const replies = ${setup};
      const shell = { calls: [] };
      window.__fakeShell = shell;
      window.webkit = { messageHandlers: { orvanta: { postMessage(text) {
        const { cmd, args } = JSON.parse(text);
        shell.calls.push({ cmd, args });
        const reply = Object.prototype.hasOwnProperty.call(replies, cmd) ? replies[cmd] : null;
        return Promise.resolve(JSON.stringify(reply));
      } } } };
    })();`,
  };
}
