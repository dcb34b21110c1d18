import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { FACES_WAIT_MS, startSettingsPage } from './boot';
import { SettingsErrorBoundary } from './LoadFailure';
import { defaultConfiguration, installFakeBridge } from './testing/fakeBridge';

type Host = typeof window & { webkit?: unknown };

let shellCalls: string[];
/** What the page showed when its window was asked to show. */
let shownWith: string | null;
let container: HTMLElement;

beforeEach(() => {
  shellCalls = [];
  shownWith = null;
  // The page's own window operations go straight to the shell, not through the bridge.
  (window as Host).webkit = {
    messageHandlers: {
      orvanta: {
        postMessage: vi.fn(async (text: string) => {
          const { cmd } = JSON.parse(text);
          shellCalls.push(cmd);
          if (cmd === 'shell:window_show') shownWith = container.textContent;
          return 'null';
        }),
      },
    },
  };
  container = document.createElement('div');
  document.body.appendChild(container);
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  container.remove();
  delete (window as Host).webkit;
  delete window.electronAPI;
  vi.restoreAllMocks();
});

const start = () => act(() => startSettingsPage(container));

describe('start of the page', () => {
  it('renders the settings, then shows and focuses its window', async () => {
    const bridge = installFakeBridge();
    bridge.answer('getConfiguration', defaultConfiguration({ initial_settings_tab: 'about' }));
    await start();
    await waitFor(() => expect(container.querySelector('.about-section')).not.toBeNull());
    expect(shellCalls).toEqual(['shell:window_show', 'shell:window_focus']);
    expect(shownWith).toContain('Orvanta');
    expect(console.log).toHaveBeenCalledWith('[Morlith]: Settings page config: ', expect.objectContaining({ theme: 'dark' }));
  });

  // The other languages' tables are fetched when needed: the page waits for
  // its own before the picture its window first shows.
  it('shows its window first with the texts of its language', async () => {
    const bridge = installFakeBridge();
    bridge.answer('getConfiguration', defaultConfiguration({ language: 'auto', systemLocale: 'fr_FR.UTF-8' }));
    await start();
    await waitFor(() => expect(shellCalls).toContain('shell:window_show'));
    expect(shownWith).toContain('Apparence');
  });

  it.each([
    ['both answered', null, 'v1.1.101', '/home/ana/Pictures/Screenshots'],
    ['the folder failed', 'getScreenshotFolder', 'v', 'Where screenshots are saved'],
  ])('shows its window before the version and the folder answer, then shows them, asking once (%s)', async (_, failing, version, folderRow) => {
    const bridge = installFakeBridge();
    bridge.answer('getConfiguration', defaultConfiguration());
    let answerVersion!: (value: string) => void;
    bridge.calls.getVersion.mockImplementation(() => new Promise((resolve) => (answerVersion = resolve)));
    bridge.answer('getScreenshotFolder', '/home/ana/Pictures/Screenshots');
    if (failing) bridge.reject(failing as 'getScreenshotFolder', 'not available yet');
    await start();
    // The version has not answered (it might never): the window is shown all the same.
    await waitFor(() => expect(shownWith).not.toBeNull());
    expect(shownWith).toContain('Where screenshots are saved');
    expect(bridge.sent()[0]).toEqual(['getConfiguration']);
    await act(async () => answerVersion('1.1.101'));
    expect(container.textContent).toContain(folderRow);
    fireEvent.click(screen.getByRole('tab', { name: 'About' }));
    expect(container.querySelector('.about-version')!.textContent).toBe(version);
    expect(bridge.sent().filter(([member]) => member === 'getVersion' || member === 'getScreenshotFolder')).toEqual([
      ['getVersion'],
      ['getScreenshotFolder'],
    ]);
  });

  it('renders once the faces have loaded, and without them after a short wait', async () => {
    vi.useFakeTimers();
    try {
      installFakeBridge().answer('getConfiguration', defaultConfiguration());
      let loaded!: () => void;
      void startSettingsPage(container, new Promise<void>((resolve) => (loaded = resolve)));
      await act(() => vi.advanceTimersByTimeAsync(FACES_WAIT_MS / 2));
      expect(shellCalls).toEqual([]);
      await act(async () => loaded());
      expect(shellCalls).toEqual(['shell:window_show', 'shell:window_focus']);

      shellCalls = [];
      const second = document.createElement('div');
      document.body.appendChild(second);
      void startSettingsPage(second, new Promise(() => undefined));
      await act(() => vi.advanceTimersByTimeAsync(FACES_WAIT_MS - 1));
      expect(shellCalls).toEqual([]);
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(second.querySelector('.settings-container')).not.toBeNull();
      expect(shellCalls).toEqual(['shell:window_show', 'shell:window_focus']);
      second.remove();
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['a rejection text', 'settings.json: unexpected end of input at line 1 column 2', 'Failed to load configuration'],
    ['an error with a message', new Error('Permission denied'), 'Permission denied'],
  ])('still shows and focuses the window when the configuration fails (%s)', async (_, reason, detail) => {
    const bridge = installFakeBridge();
    bridge.calls.getConfiguration.mockRejectedValue(reason);
    await start();
    expect(container.textContent).toContain('Settings failed to load.');
    expect(container.querySelector('.settings-load-failure__detail')!.textContent).toBe(detail);
    expect(shellCalls).toEqual(['shell:window_show', 'shell:window_focus']);
    expect(shownWith).toContain('Settings failed to load.');
    expect(console.log).toHaveBeenCalledWith('[Morlith]: Failed to load configuration:', reason);
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    // Without a page there is nothing to ask the version or the folder for.
    expect(bridge.sent()).toEqual([['getConfiguration'], ['closeSettingsWindow']]);
  });

  it('shows the fallback screen without a bridge, and without a Close button', async () => {
    delete window.electronAPI;
    await start();
    expect(console.error).toHaveBeenCalledWith('[Morlith]: electronAPI is not available. Rendering fallback UI.');
    expect(container.querySelector('.settings-load-failure__detail')!.textContent).toBe('electronAPI is not available.');
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
    expect(shellCalls).toEqual(['shell:window_show', 'shell:window_focus']);
    expect(shownWith).toContain('electronAPI is not available.');
  });

  it('logs a failure to show the window and ignores one to focus it', async () => {
    installFakeBridge().answer('getConfiguration', defaultConfiguration());
    (window as Host).webkit = {
      messageHandlers: { orvanta: { postMessage: vi.fn(async () => Promise.reject(new Error('no window "settings"'))) } },
    };
    await start();
    await waitFor(() => expect(console.log).toHaveBeenCalledWith('[Morlith]: Failed to show window:', 'no window "settings"'));
    expect(console.warn).not.toHaveBeenCalled();
  });
});

describe('SettingsErrorBoundary', () => {
  function Broken(): never {
    throw new Error('toolbar_items is not iterable');
  }

  it('replaces a page that fails to render by the failure screen', () => {
    render(
      <SettingsErrorBoundary>
        <Broken />
      </SettingsErrorBoundary>,
    );
    expect(screen.getByText('Settings failed to load.')).toBeTruthy();
    expect(screen.getByText('toolbar_items is not iterable')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Close' })).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith('[Morlith]: Settings render error:', expect.any(Error), expect.any(String));
  });
});
