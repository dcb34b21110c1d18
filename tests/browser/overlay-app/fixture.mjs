// The shipped overlay page, built from ui/ as the program embeds it, served
// on loopback with the program's content-security policy, with a fake shell
// interface installed before the page's scripts run.
import { serveShippedPages } from '../harness/shipped.mjs';

/** The shipped overlay (and settings page), served as the program serves them. */
export const serveOverlay = serveShippedPages;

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
