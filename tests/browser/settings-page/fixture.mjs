// The shipped settings page, built from ui/ as the program embeds it, served
// on loopback with the program's content-security policy, and a fake shell
// interface installed before the page's scripts run.
import { dirname, join } from 'node:path';
import { pagesOut } from '../harness/runner.mjs';

export const screenshotFolder = join(dirname(pagesOut), 'settings-page-shots');

export { buildShippedPages, serveShippedPages, shippedOut } from '../harness/shipped.mjs';

export function defaultConfiguration(overrides = {}) {
  return {
    app_scale: 100,
    custom_colors: {},
    initial_settings_tab: 'appearance',
    key_binding_clear_desk: 'Control+L',
    key_binding_clear_desk_default: 'Control+L',
    key_binding_open_settings: 'Control+,',
    key_binding_show_hide_app: 'CmdOrCtrl+Shift+D',
    key_binding_show_hide_app_default: 'Control+Shift+D',
    key_binding_show_hide_drawings: 'Control+I',
    key_binding_show_hide_drawings_default: 'Control+I',
    key_binding_show_hide_toolbar: 'Control+B',
    key_binding_show_hide_toolbar_default: 'Control+B',
    key_binding_show_hide_whiteboard: 'Control+K',
    key_binding_show_hide_whiteboard_default: 'Control+K',
    key_binding_toggle_toolbar_orientation: 'Control+Space',
    key_binding_toggle_toolbar_orientation_default: 'Control+Space',
    language: 'auto',
    launch_on_login: false,
    magnetic_border: true,
    max_stroke_width: 72,
    max_stroke_width_default: 72,
    max_stroke_width_max: 200,
    max_stroke_width_min: 72,
    screenshot_folder: '',
    show_drawing_border: true,
    show_whiteboard: false,
    systemLocale: 'en-US',
    theme: 'dark',
    toolbar_background_color: '',
    toolbar_background_color_default: '',
    toolbar_items: {},
    toolbar_orientation: 'horizontal',
    whiteboard_background_color: '#f5faff',
    whiteboard_background_color_default: '#f5faff',
    whiteboard_pattern_color: '#9d9d9d',
    whiteboard_pattern_color_default: '#9d9d9d',
    whiteboard_pattern_style: 'cross',
    whiteboard_pattern_style_default: 'cross',
    whiteboard_style: 'standard',
    whiteboard_style_default: 'standard',
    ...overrides,
  };
}

/**
 * The init script of the fake shell. `answers` maps a command to its reply
 * (JSON value); `rejections` maps a command to its failure text. Every call
 * lands in window.__fakeShell.calls as {cmd, args}; the window's show also
 * notes the text the page showed at that moment (`shown`).
 */
export function fakeShellScript({ configuration = defaultConfiguration(), answers = {}, rejections = {} } = {}) {
  const replies = {
    get_configuration: configuration,
    get_app_version: '1.1.101',
    get_screenshot_folder: '/home/ana/Pictures/Screenshots',
    can_register_shortcut: true,
    set_shortcut: { success: true },
    set_language: { success: true },
    set_whiteboard_background_color: { success: true },
    set_whiteboard_pattern_color: { success: true },
    reset_custom_colors: { success: true },
    set_max_stroke_width: { success: true, maxStrokeWidth: 72 },
    check_for_updates: { currentVersion: '1.1.101', status: 'unavailable' },
    ...answers,
  };
  const setup = JSON.stringify({ replies, rejections });
  return {
    content: `(() => {
      const { replies, rejections } = ${setup};
      const shell = { calls: [], replies, rejections };
      window.__fakeShell = shell;
      window.webkit = { messageHandlers: { orvanta: { postMessage(text) {
        const { cmd, args } = JSON.parse(text);
        shell.calls.push(cmd === 'shell:window_show' ? { cmd, args, shown: document.getElementById('root')?.textContent ?? '' } : { cmd, args });
        if (Object.prototype.hasOwnProperty.call(shell.rejections, cmd)) return Promise.reject(new Error(shell.rejections[cmd]));
        const reply = Object.prototype.hasOwnProperty.call(shell.replies, cmd) ? shell.replies[cmd] : null;
        return Promise.resolve(JSON.stringify(reply));
      } } } };
    })();`,
  };
}
