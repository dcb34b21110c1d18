import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { SUPPORTED_LANGUAGES, loadLanguage } from '../i18n';

import { SettingsPage, TOAST_MS } from './SettingsPage';
import { defaultConfiguration, installFakeBridge, type FakeBridge } from './testing/fakeBridge';

// The page's start fetches the table of its language before the first picture.
beforeAll(() => Promise.all(SUPPORTED_LANGUAGES.map(loadLanguage)));

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
  bridge.answer('getVersion', '1.1.101');
  bridge.answer('getScreenshotFolder', '/home/ana/Pictures/Screenshots');
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.electronAPI;
});

async function renderPage(overrides: Record<string, unknown> = {}) {
  const view = render(<SettingsPage {...defaultConfiguration(overrides)} />);
  // Lets the version and folder answers of the mount arrive.
  await act(async () => {
    await Promise.resolve();
  });
  return view;
}

const flush = () =>
  act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });

const tab = (name: string) => fireEvent.click(screen.getByRole('tab', { name }));
const commands = () => bridge.sent().filter(([member]) => member !== 'getVersion' && member !== 'getScreenshotFolder');
const frame = (container: HTMLElement) => container.querySelector('.settings-container') as HTMLElement;
const switchOf = (name: string) => screen.getByRole('switch', { name });
const select = (name: string) => screen.getByRole('combobox', { name }) as HTMLSelectElement;
const colour = (name: string) => screen.getByLabelText(name) as HTMLInputElement;
const icons = (row: HTMLElement) => [...row.querySelectorAll('button.icon')].map((b) => b.getAttribute('title'));
const rowOf = (title: string) => screen.getByText(title, { selector: '.settings-item-title' }).closest('.settings-item') as HTMLElement;

describe('the page', () => {
  it('opens on the tab of the configuration and lists the five tabs', async () => {
    const { container, unmount } = await renderPage({ initial_settings_tab: 'application' });
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['Appearance', 'Whiteboard', 'Tools/Shortcuts', 'Help', 'About']);
    expect(screen.getByRole('tab', { name: 'Appearance' }).className).toBe('settings-tab active');
    expect(frame(container).className).toBe('settings-container theme-dark');
    unmount();
    await renderPage({ initial_settings_tab: 'shortcuts' });
    expect(screen.getByRole('tab', { name: 'Tools/Shortcuts' }).className).toBe('settings-tab active');
  });

  it('asks for the version and the folder once, and shows neither when one fails', async () => {
    await renderPage();
    expect(screen.getByText('/home/ana/Pictures/Screenshots')).toBeTruthy();
    tab('About');
    expect(screen.getByText('v1.1.101')).toBeTruthy();
    cleanup();
    bridge.reject('getScreenshotFolder', 'not available yet');
    await renderPage({ initial_settings_tab: 'about' });
    expect(document.querySelector('.about-version')!.textContent).toBe('v');
    tab('Appearance');
    expect(rowOf('Screenshot Folder').textContent).toContain('Where screenshots are saved');
  });

  it('follows settings_navigate_tab and refresh_settings', async () => {
    const { container, unmount } = await renderPage();
    expect(bridge.subscribed('onNavigateTab')).toBe(1);
    act(() => bridge.emit('onNavigateTab', 'about'));
    expect(container.querySelector('.about-section')).not.toBeNull();
    act(() => bridge.emit('onNavigateTab', ''));
    expect(container.querySelector('.about-section')).not.toBeNull();
    act(() => bridge.emit('onNavigateTab', 'application'));
    act(() => bridge.emit('onRefreshSettings', { theme: 'fluent', app_scale: 82.5, launch_on_login: true, language: 'de' }));
    act(() => bridge.emit('onRefreshSettings', null));
    expect(frame(container).className).toBe('settings-container theme-fluent-dark');
    expect(select('Anwendungsskalierung').value).toBe('80');
    expect(select('Sprache').value).toBe('de');
    expect(switchOf('Beim Systemstart öffnen').getAttribute('aria-checked')).toBe('true');
    // No colour of the user's: the toolbar shows the new theme's.
    expect(colour('Toolbar Color').value).toBe('#2f3339');
    unmount();
    expect(bridge.subscribed('onNavigateTab') + bridge.subscribed('onRefreshSettings')).toBe(0);
  });
});

describe('after Reset All', () => {
  // What reset_to_originals sends: the reset document as stored.
  const resetDocument = {
    ...defaultConfiguration(),
    key_binding_show_hide_app: 'CmdOrCtrl+Shift+D',
    key_binding_show_hide_toolbar: 'CmdOrCtrl+B',
    key_binding_clear_desk: 'CmdOrCtrl+L',
    language: 'auto',
    show_whiteboard: false,
    toolbar_items: {},
  };

  it('shows what is in force in every control, on every tab', async () => {
    bridge.answer('resetToOriginals', null);
    await renderPage({
      language: 'pt',
      show_whiteboard: true,
      key_binding_show_hide_toolbar: 'Alt+T',
      toolbar_items: { tool_pen: { enabled: false, shortcut: 'P' } },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Restaurar Tudo' }));
    act(() => bridge.emit('onRefreshSettings', resetDocument));
    expect(select('Language').value).toBe('auto');
    tab('Tools/Shortcuts');
    expect([...rowOf('Show/Hide Toolbar').querySelectorAll('.key')].map((k) => k.textContent)).toEqual(['Ctrl', 'B']);
    expect(icons(rowOf('Show/Hide Toolbar'))).toEqual(['Remove shortcut']);
    expect(rowOf('Freehand').className).toBe('settings-item toolbar-item');
    expect(rowOf('Freehand').querySelector('.key')).toBeNull();
    tab('Whiteboard');
    expect(switchOf('Show Whiteboard').className).toBe('toggle');
    // Its first click turns the whiteboard on, as it is off.
    fireEvent.click(switchOf('Show Whiteboard'));
    expect(commands()).toEqual([['resetToOriginals'], ['setShowWhiteboard', true]]);
  });

  it('says so only once the reset has succeeded', async () => {
    let done: (value: unknown) => void = () => undefined;
    bridge.calls.resetToOriginals.mockImplementation(() => new Promise((resolve) => (done = resolve)));
    const { container } = await renderPage();
    fireEvent.click(screen.getByRole('button', { name: 'Reset All' }));
    expect(container.querySelector('.toast-notification')).toBeNull();
    await act(async () => done(null));
    expect(container.querySelector('.toast-notification')!.textContent).toBe('Settings reset to defaults');
    cleanup();
    bridge.reject('resetToOriginals', 'disk full');
    await renderPage();
    fireEvent.click(screen.getByRole('button', { name: 'Reset All' }));
    await flush();
    expect(document.querySelector('.toast-notification')).toBeNull();
    expect(document.body.textContent).not.toContain('disk full');
  });
});

describe('appearance tab', () => {
  it('sends one command per control at once, without waiting for the answer', async () => {
    for (const member of ['setMagneticBorder', 'setShowDrawingBorder', 'setLaunchOnLogin', 'setAppScale', 'setToolbarOrientation'] as const) {
      bridge.calls[member].mockImplementation(() => new Promise(() => undefined));
    }
    const { container } = await renderPage();
    fireEvent.click(switchOf('Magnetic Border'));
    fireEvent.click(switchOf('Hide Drawing Border'));
    fireEvent.click(switchOf('Launch on system startup'));
    fireEvent.change(select('Application Scale'), { target: { value: '85' } });
    fireEvent.click(screen.getByRole('button', { name: /Wheel/ }));
    expect(commands()).toEqual([
      ['setMagneticBorder', false],
      ['setShowDrawingBorder', false],
      ['setLaunchOnLogin', true],
      ['setAppScale', 85],
      ['setToolbarOrientation', 'wheel'],
    ]);
    expect(switchOf('Magnetic Border').className).toBe('toggle');
    expect(switchOf('Hide Drawing Border').className).toBe('toggle active');
    expect(switchOf('Launch on system startup').className).toBe('toggle active');
    expect(select('Application Scale').value).toBe('85');
    expect(container.querySelector('.settings-board-style-card.active')!.textContent).toBe('Wheel (Circular)');
  });

  it('switches the page texts with the language at once', async () => {
    await renderPage();
    fireEvent.change(select('Language'), { target: { value: 'pt' } });
    expect(commands()).toEqual([['setLanguage', 'pt']]);
    expect(screen.getByRole('tab', { name: 'Ajuda' })).toBeTruthy();
    expect(document.documentElement.getAttribute('dir')).toBeNull();
  });

  it('shows the theme colour of the toolbar until a colour is picked, and sends only set_theme', async () => {
    await renderPage();
    fireEvent.change(select('Theme'), { target: { value: 'light' } });
    expect(colour('Toolbar Color').value).toBe('#ffffff');
    fireEvent.change(colour('Toolbar Color'), { target: { value: '#123456' } });
    fireEvent.change(select('Theme'), { target: { value: 'brutalism' } });
    expect(colour('Toolbar Color').value).toBe('#123456');
    fireEvent.click(screen.getByRole('button', { name: 'Reset toolbar color' }));
    expect(colour('Toolbar Color').value).toBe('#ffe44d');
    expect(commands()).toEqual([
      ['setTheme', 'light'],
      ['setToolbarBackgroundColor', '#123456'],
      ['setTheme', 'brutalism'],
      ['setToolbarBackgroundColor', null],
    ]);
  });

  it('shows a chosen screenshot folder; a cancel or a failure keeps the old one', async () => {
    await renderPage();
    const change = () => fireEvent.click(screen.getByRole('button', { name: 'Change Folder' }));
    bridge.answer('setScreenshotFolder', null);
    change();
    await flush();
    bridge.reject('setScreenshotFolder', 'No such file or directory');
    change();
    await flush();
    expect(rowOf('Screenshot Folder').textContent).toContain('/home/ana/Pictures/Screenshots');
    bridge.answer('setScreenshotFolder', '/tmp/shots');
    change();
    await flush();
    expect(rowOf('Screenshot Folder').textContent).toContain('/tmp/shots');
    expect(document.body.textContent).not.toContain('No such file');
  });

  it('shows the reset toast for three seconds', async () => {
    vi.useFakeTimers();
    bridge.answer('resetToOriginals', null);
    const { container } = await renderPage();
    fireEvent.click(screen.getByRole('button', { name: 'Reset All' }));
    await flush();
    expect(container.querySelector('.toast-notification')!.textContent).toBe('Settings reset to defaults');
    act(() => vi.advanceTimersByTime(TOAST_MS - 1));
    expect(container.querySelector('.toast-notification')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(container.querySelector('.toast-notification')).toBeNull();
  });
});

describe('whiteboard tab', () => {
  it('hides the colour rows for the chalkboard and brings them back with their values', async () => {
    await renderPage({ initial_settings_tab: 'whiteboard', whiteboard_background_color: '#111111' });
    expect(screen.getByRole('button', { name: /Black/ }).className).toBe('settings-preset active');
    fireEvent.change(colour('Whiteboard Pattern Color'), { target: { value: '#00ff00' } });
    fireEvent.click(screen.getByRole('button', { name: /Green Chalkboard/ }));
    expect(screen.queryByLabelText('Whiteboard Color')).toBeNull();
    expect(screen.queryByRole('combobox', { name: 'Whiteboard Pattern Style' })).toBeNull();
    expect(rowOf('Board Format').className).toBe('settings-item settings-item--last');
    fireEvent.click(screen.getByRole('button', { name: /Dotted Whiteboard/ }));
    expect(colour('Whiteboard Pattern Color').value).toBe('#00ff00');
    expect(colour('Whiteboard Color').value).toBe('#111111');
    fireEvent.click(screen.getByRole('button', { name: 'Reset whiteboard color' }));
    fireEvent.click(screen.getByRole('button', { name: /School Green/ }));
    fireEvent.change(select('Whiteboard Pattern Style'), { target: { value: 'ruled' } });
    fireEvent.click(switchOf('Show Whiteboard'));
    expect(commands()).toEqual([
      ['setWhiteboardPatternColor', '#00ff00'],
      ['setWhiteboardStyle', 'chalkboard'],
      ['setWhiteboardStyle', 'standard'],
      ['setWhiteboardBackgroundColor', '#f5faff'],
      ['setWhiteboardBackgroundColor', '#355e3b'],
      ['setWhiteboardPatternStyle', 'ruled'],
      ['setShowWhiteboard', true],
    ]);
  });

  it('names the whiteboard shortcut in the switch description while one is set', async () => {
    await renderPage({ initial_settings_tab: 'whiteboard' });
    expect(rowOf('Show Whiteboard').textContent).toContain('Enable whiteboard overlay on screen (Ctrl + K)');
    cleanup();
    await renderPage({ initial_settings_tab: 'whiteboard', key_binding_show_hide_whiteboard: '[NULL]' });
    expect(rowOf('Show Whiteboard').textContent).toMatch(/on screen$/);
  });
});

describe('shortcuts tab', () => {

  it('offers reset where the text differs from its default, as plain text, and remove while a binding is set', async () => {
    await renderPage({ initial_settings_tab: 'shortcuts', key_binding_clear_desk: '[NULL]' });
    expect(icons(rowOf('Show/Hide App'))).toEqual(['Reset to default', 'Remove shortcut']);
    expect(within(rowOf('Show/Hide App')).getByText('Global shortcut', { selector: '.settings-item-meta' })).toBeTruthy();
    expect(icons(rowOf('Show/Hide Toolbar'))).toEqual(['Remove shortcut']);
    expect(icons(rowOf('Clear Desk'))).toEqual(['Reset to default']);
    expect(rowOf('Clear Desk').querySelector('.placeholder')!.textContent).toBe('Record shortcut');
  });

  it('removes and resets a binding at once and shows the result', async () => {
    bridge.calls.setShortcut.mockImplementation(() => new Promise(() => undefined));
    await renderPage({ initial_settings_tab: 'shortcuts', key_binding_show_hide_toolbar: 'Alt+T' });
    const row = () => rowOf('Show/Hide Toolbar');
    fireEvent.click(within(row()).getByTitle('Remove shortcut'));
    expect(row().querySelector('.placeholder')!.textContent).toBe('Record shortcut');
    expect(icons(row())).toEqual(['Reset to default']);
    fireEvent.click(within(row()).getByTitle('Reset to default'));
    expect([...row().querySelectorAll('.key')].map((k) => k.textContent)).toEqual(['Ctrl', 'B']);
    expect(commands()).toEqual([
      ['setShortcut', 'key_binding_show_hide_toolbar', '[NULL]'],
      ['setShortcut', 'key_binding_show_hide_toolbar', null],
    ]);
  });

  it('checks a recorded binding with can_register_shortcut before storing it', async () => {
    vi.useFakeTimers();
    bridge.answer('canRegisterShortcut', true);
    await renderPage({ initial_settings_tab: 'shortcuts' });
    fireEvent.click(rowOf('Clear Desk').querySelector('.record-block')!);
    fireEvent.keyDown(document.activeElement!, { code: 'KeyJ', altKey: true });
    fireEvent.keyUp(document.activeElement!, { code: 'KeyJ' });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(200);
    });
    expect(commands()).toEqual([
      ['canRegisterShortcut', 'Alt+J'],
      ['setShortcut', 'key_binding_clear_desk', 'Alt+J'],
    ]);
    expect([...rowOf('Clear Desk').querySelectorAll('.key')].map((k) => k.textContent)).toEqual(['Alt', 'J']);
  });

  it('changes toolbar item rows from the answer only', async () => {
    vi.useFakeTimers();
    const { container } = await renderPage({ initial_settings_tab: 'shortcuts', toolbar_items: { tool_pen: { enabled: true, shortcut: '2' } } });
    const pen = () => rowOf('Freehand');
    expect(pen().className).toBe('settings-item toolbar-item');
    bridge.answer('setToolbarItem', { success: false });
    fireEvent.click(within(pen()).getByRole('switch'));
    await flush();
    bridge.reject('setToolbarItem', 'Invalid toolbar items');
    fireEvent.click(within(pen()).getByRole('switch'));
    await flush();
    expect(pen().className).toBe('settings-item toolbar-item');
    bridge.answer('setToolbarItem', { success: true, toolbarItems: { tool_pen: { enabled: false, shortcut: 'P' } } });
    fireEvent.click(within(pen()).getByRole('switch'));
    await flush();
    expect(pen().className).toBe('settings-item toolbar-item disabled');
    expect(within(pen()).getByRole('switch').getAttribute('title')).toBe('Disabled');
    expect(pen().querySelector('.key')!.textContent).toBe('P');

    // A lone key is enough here, and nothing asks whether it is free.
    fireEvent.click(pen().querySelector('.record-block')!);
    fireEvent.keyDown(document.activeElement!, { code: 'Digit5' });
    fireEvent.keyUp(document.activeElement!, { code: 'Digit5' });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(200);
    });
    expect(commands()).toEqual([
      ['setToolbarItem', 'tool_pen', { enabled: false }],
      ['setToolbarItem', 'tool_pen', { enabled: false }],
      ['setToolbarItem', 'tool_pen', { enabled: false }],
      ['setToolbarItem', 'tool_pen', { shortcut: '5' }],
    ]);
    expect(container.textContent).not.toContain('Invalid toolbar items');
  });

  it('shows the built-in colours and the strokes row in their sections', async () => {
    await renderPage({ initial_settings_tab: 'shortcuts', custom_colors: { '1': '#123456' }, toolbar_items: { stroke_0: { enabled: false } } });
    expect(screen.getAllByText(/./, { selector: '.toolbar-item .settings-item-title' })).toHaveLength(10);
    fireEvent.click(screen.getByRole('button', { name: 'Colors' }));
    expect(screen.getByRole('button', { name: 'Colors' }).className).toBe('settings-chip active');
    const swatches = [...document.querySelectorAll<HTMLElement>('.toolbar-item-color')];
    expect(swatches).toHaveLength(7);
    expect(swatches[0].style.background).toContain('conic-gradient');
    expect(swatches[1].style.background).toBe('rgb(0, 187, 251)');
    expect(screen.getAllByText(/./, { selector: '.toolbar-item .settings-item-title' }).map((e) => e.textContent)).toEqual([
      'Rainbow', 'Cyan', 'Red', 'Green', 'Yellow', 'Purple', 'White',
    ]);
    // One legacy width entry off leaves the slider's row on; the click turns the slider off.
    fireEvent.click(screen.getByRole('button', { name: 'Strokes' }));
    expect(rowOf('Strokes').className).toBe('settings-item toolbar-item');
    fireEvent.click(within(rowOf('Strokes')).getByRole('switch'));
    expect(commands()).toEqual([['setToolbarItem', 'stroke_slider', { enabled: false }]]);
  });

  it('offers the stroke widths within the bounds and sends the choice as a number', async () => {
    await renderPage({ initial_settings_tab: 'shortcuts', max_stroke_width_min: 100, max_stroke_width_max: 150, max_stroke_width: 100 });
    const widths = select('Maximum stroke width');
    expect([...widths.options].map((o) => o.textContent)).toEqual(['100px', '150px']);
    expect(rowOf('Maximum stroke width').textContent).toContain('from 100px to 150px');
    fireEvent.change(widths, { target: { value: '150' } });
    expect(commands()).toEqual([['setMaxStrokeWidth', 150]]);
  });

  it('resets colours with a toast only on success', async () => {
    await renderPage({ initial_settings_tab: 'shortcuts' });
    bridge.answer('resetCustomColors', { success: false });
    fireEvent.click(screen.getByRole('button', { name: 'Reset Colors' }));
    await flush();
    expect(document.querySelector('.toast-notification')).toBeNull();
    bridge.answer('resetCustomColors', { success: true });
    fireEvent.click(screen.getByRole('button', { name: 'Reset Colors' }));
    await flush();
    expect(document.querySelector('.toast-notification')!.textContent).toBe('Colors reset to defaults');
  });

  it('resets the tab from the answer, then the colours, then shows one toast', async () => {
    await renderPage({
      initial_settings_tab: 'shortcuts',
      key_binding_show_hide_toolbar: 'Alt+T',
      toolbar_items: { tool_pen: { enabled: false, shortcut: '' } },
    });
    bridge.answer('resetShortcutsTab', { success: false });
    fireEvent.click(screen.getByRole('button', { name: 'Reset All' }));
    await flush();
    expect(commands()).toEqual([['resetShortcutsTab']]);
    expect(rowOf('Freehand').className).toContain('disabled');

    bridge.answer('resetShortcutsTab', {
      success: true,
      key_binding_show_hide_app: 'Control+Shift+D',
      key_binding_show_hide_toolbar: 'Control+B',
      key_binding_show_hide_whiteboard: 'Control+K',
      key_binding_show_hide_drawings: 'Control+I',
      key_binding_clear_desk: 'Control+L',
      key_binding_toggle_toolbar_orientation: 'Control+Space',
      toolbar_items: { tool_pen: { enabled: true, shortcut: '2' } },
    });
    bridge.reject('resetCustomColors', 'disk full');
    fireEvent.click(screen.getByRole('button', { name: 'Reset All' }));
    await flush();
    expect(commands().slice(1)).toEqual([['resetShortcutsTab'], ['resetCustomColors']]);
    expect(rowOf('Freehand').className).toBe('settings-item toolbar-item');
    expect([...rowOf('Show/Hide Toolbar').querySelectorAll('.key')].map((k) => k.textContent)).toEqual(['Ctrl', 'B']);
    // Back at its default, spelled as the default is.
    expect(icons(rowOf('Show/Hide App'))).toEqual(['Remove shortcut']);
    expect(document.querySelector('.toast-notification')).toBeNull();

    bridge.answer('resetCustomColors', { success: false });
    fireEvent.click(screen.getByRole('button', { name: 'Reset All' }));
    await flush();
    expect(document.querySelector('.toast-notification')!.textContent).toBe('Settings reset to defaults');
  });
});

describe('help tab', () => {
  it('writes the key combinations with the display names and opens the tutorials', async () => {
    await renderPage({ initial_settings_tab: 'help' });
    expect(screen.getByText('Ctrl + Z / Ctrl + Shift + Z')).toBeTruthy();
    expect(screen.getByText('Ctrl + (1 - 7)')).toBeTruthy();
    expect(screen.getByText('Shift + Mouse Scroll')).toBeTruthy();
    expect(screen.getByText('Arrow Keys (Shift + Arrow for fast)')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Visit Tutorials' }));
    const [[member, url]] = commands();
    expect(member).toBe('openExternal');
    expect(url).toMatch(/^https:\/\/[^/]+\/en\/tutorials$/);
  });
});

describe('about tab', () => {
  it('shows no status until the check, then the answer', async () => {
    let answer: (value: unknown) => void = () => undefined;
    bridge.calls.checkForUpdates.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    const { container } = await renderPage({ initial_settings_tab: 'about' });
    expect(container.querySelector('.about-updates-status')).toBeNull();
    const check = screen.getByRole('button', { name: 'Check for updates' });
    fireEvent.click(check);
    expect(screen.getByRole('button', { name: 'Checking…' }).hasAttribute('disabled')).toBe(true);
    expect(container.querySelector('.about-updates-icon.is-spinning')).not.toBeNull();
    await act(async () => answer({ status: 'up_to_date', currentVersion: '1.1.101', latestVersion: '1.1.101', downloadUrl: 'https://x/download' }));
    expect(container.querySelector('.about-updates-status')!.className).toBe('about-updates-status ok');
    expect(container.querySelector('.about-updates-status')!.textContent).toBe("You're on the latest version (v1.1.101).");
    expect(screen.queryByRole('button', { name: 'Download update' })).toBeNull();
  });

  it('offers the download of a newer version, and says so when the check fails', async () => {
    const { container } = await renderPage({ initial_settings_tab: 'about' });
    bridge.answer('checkForUpdates', { status: 'update_available', currentVersion: '1.1.101', latestVersion: '1.2.0', downloadUrl: 'https://x/download' });
    fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
    await flush();
    expect(container.querySelector('.about-updates-status.new')!.textContent).toBe('New version 1.2.0 is available for download.');
    fireEvent.click(screen.getByRole('button', { name: 'Download update' }));
    bridge.reject('checkForUpdates', 'not available yet');
    fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
    await flush();
    expect(container.querySelector('.about-updates-status.error')!.textContent).toBe(
      'Could not check for updates. Check your connection and try again.',
    );
    expect(commands()).toEqual([['checkForUpdates'], ['openExternal', 'https://x/download'], ['checkForUpdates']]);
  });

  it('opens and closes the licences; a link opens without closing them', async () => {
    const { container } = await renderPage({ initial_settings_tab: 'about' });
    const header = container.querySelector('.about-licenses-header') as HTMLElement;
    fireEvent.click(header);
    expect(header.className).toBe('about-licenses-header expanded');
    const link = container.querySelector('.about-license-link') as HTMLAnchorElement;
    fireEvent.click(link);
    expect(container.querySelector('.about-licenses-content')).not.toBeNull();
    expect(commands()).toEqual([['openExternal', link.getAttribute('href')]]);
    fireEvent.click(header);
    expect(container.querySelector('.about-licenses-content')).toBeNull();
  });
});
