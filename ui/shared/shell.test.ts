// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { focusWindow, invoke, isShellAvailable, listen, showWindow, startDragging, unlisten } from './shell';

type Host = typeof globalThis & {
  webkit?: unknown;
  __orvantaShell?: { deliver(event: string, payloadText: unknown): Promise<unknown> };
};
const host = globalThis as Host;

let postMessage: ReturnType<typeof vi.fn>;

beforeEach(() => {
  postMessage = vi.fn(async () => 'null');
  host.webkit = { messageHandlers: { orvanta: { postMessage } } };
});

afterEach(() => {
  delete host.webkit;
  vi.restoreAllMocks();
});

const deliver = (event: string, payloadText: unknown) => host.__orvantaShell!.deliver(event, payloadText);

describe('invoke', () => {
  it('posts the call as JSON text and parses the reply text', async () => {
    postMessage.mockResolvedValueOnce('{"filepath":"/a b/\\"x\\".png","success":true}');
    await expect(invoke('take_screenshot')).resolves.toEqual({ filepath: '/a b/"x".png', success: true });
    postMessage.mockResolvedValueOnce('"1.1.101"');
    await expect(invoke('set_shortcut', { key: 'k', value: null })).resolves.toBe('1.1.101');
    expect(postMessage.mock.calls).toEqual([
      ['{"cmd":"take_screenshot","args":{}}'],
      ['{"cmd":"set_shortcut","args":{"key":"k","value":null}}'],
    ]);
  });

  it.each([
    ['an Error from the web engine', new Error('No space left on device'), 'No space left on device'],
    ['a plain string', 'unknown command "x"', 'unknown command "x"'],
    ['an error-like object', { message: 'settings cannot be read' }, 'settings cannot be read'],
  ])('rejects with the plain text of %s', async (_, reason, text) => {
    postMessage.mockRejectedValueOnce(reason);
    await expect(invoke('get_settings')).rejects.toBe(text);
  });

  it('rejects, as text, a reply that is missing or not JSON', async () => {
    postMessage.mockResolvedValueOnce(undefined);
    await expect(invoke('get_settings')).rejects.toBe('no reply to get_settings');
    postMessage.mockResolvedValueOnce('{oops');
    await expect(invoke('get_settings')).rejects.toMatch(/^unreadable reply to get_settings: /);
  });

  it('rejects without a shell', async () => {
    expect(isShellAvailable()).toBe(true);
    delete host.webkit;
    expect(isShellAvailable()).toBe(false);
    await expect(invoke('get_settings')).rejects.toBe('the Orvanta shell is not available');
  });

  it('acts on its own window through the reserved names', async () => {
    await showWindow();
    await focusWindow();
    await startDragging();
    expect(postMessage.mock.calls.map(([text]) => JSON.parse(text).cmd)).toEqual([
      'shell:window_show',
      'shell:window_focus',
      'shell:start_dragging',
    ]);
  });
});

describe('events', () => {
  it.each([
    ['quotes and backslashes', { text: 'say "hi" \\ \' `${x}`' }],
    ['a closing script tag', '</script><script>alert(1)</script>'],
    ['line and paragraph separators', 'a\u2028b\u2029c\n'],
    ['null', null],
    ['a settings object', { theme: 'dark', toolbar_items: { tool_pen: { enabled: true, shortcut: '2' } } }],
  ])('delivers a payload with %s intact', async (_, payload) => {
    const received: unknown[] = [];
    const stop = await listen('refresh_settings', (event) => received.push(event));
    deliver('refresh_settings', JSON.stringify(payload));
    stop();
    expect(received).toEqual([{ event: 'refresh_settings', payload }]);
  });

  it('registers when the listen resolves, and its unlisten function removes exactly that listener', async () => {
    const callback = vi.fn();
    await (await listen('reset_screen', () => {}))();
    const pending = listen('reset_screen', callback);
    deliver('reset_screen', 'null');
    expect(callback).not.toHaveBeenCalled();
    const first = await pending;
    expect(callback).not.toHaveBeenCalled();
    const second = await listen('reset_screen', callback);
    deliver('reset_screen', '1');
    expect(callback).toHaveBeenCalledTimes(2);
    first();
    deliver('reset_screen', '2');
    expect(callback).toHaveBeenCalledTimes(3);
    second();
    deliver('reset_screen', '3');
    expect(callback).toHaveBeenCalledTimes(3);
  });

  it('says once that the page listens, on the turn after its first listens stand', async () => {
    // A fresh page: its own module, whose receiver stands in for this one's until the end.
    const receiver = host.__orvantaShell!.deliver;
    await new Promise((resolve) => setTimeout(resolve, 0));
    postMessage.mockClear();
    vi.resetModules();
    vi.useFakeTimers();
    try {
      const fresh = await import('./shell');
      const said = () => postMessage.mock.calls.filter(([text]) => JSON.parse(text).cmd === 'shell:page_listens');
      const got: string[] = [];
      // A page's start subscribes to several events in one go.
      const stops = await Promise.all(
        ['refresh_settings', 'toggle_toolbar', 'update_available'].map((name) =>
          fresh.listen(name, (e) => void got.push(e.event)),
        ),
      );
      expect(said()).toEqual([]);
      await vi.runAllTimersAsync();
      expect(said()).toEqual([['{"cmd":"shell:page_listens","args":{}}']]);
      // What the shell held then comes in the order it was sent, across kinds.
      for (const name of ['toggle_toolbar', 'refresh_settings', 'toggle_toolbar', 'update_available', 'reset_screen']) {
        void host.__orvantaShell!.deliver(name, 'null');
      }
      expect(got).toEqual(['toggle_toolbar', 'refresh_settings', 'toggle_toolbar', 'update_available']);
      await fresh.listen('reset_screen', () => {});
      await vi.runAllTimersAsync();
      expect(said()).toHaveLength(1);
      for (const stop of stops) stop();
    } finally {
      vi.useRealTimers();
      host.__orvantaShell!.deliver = receiver;
    }
  });

  it('unlisten removes every registration of a callback', async () => {
    const callback = vi.fn();
    await listen('toggle_toolbar', callback);
    await listen('toggle_toolbar', callback);
    unlisten('toggle_toolbar', callback);
    deliver('toggle_toolbar', 'null');
    expect(callback).not.toHaveBeenCalled();
  });

  it('keeps delivering when one listener throws, and rethrows on a later turn', async () => {
    const scheduled: Array<() => void> = [];
    vi.spyOn(globalThis, 'setTimeout').mockImplementation(((fn: () => void) => {
      scheduled.push(fn);
      return 0;
    }) as unknown as typeof setTimeout);
    const failure = new Error('handler broke');
    const stopBad = await listen('toggle_whiteboard', () => {
      throw failure;
    });
    const good = vi.fn();
    const stopGood = await listen('toggle_whiteboard', good);
    deliver('toggle_whiteboard', 'null');
    stopBad();
    stopGood();
    expect(good).toHaveBeenCalledTimes(1);
    expect(scheduled).toHaveLength(1);
    expect(() => scheduled[0]()).toThrow(failure);
  });

  it('drops a payload that is not JSON', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const callback = vi.fn();
    const stop = await listen('update_available', callback);
    deliver('update_available', '{not json');
    stop();
    expect(callback).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledTimes(1);
  });

  it('answers the shell once every listener is done, a failed or missing one included', async () => {
    let finish!: () => void;
    const slow = new Promise<void>((resolve) => (finish = resolve));
    const stops = [
      await listen('hide_for_screenshot', () => slow),
      await listen('hide_for_screenshot', () => Promise.reject(new Error('lost'))),
      await listen('hide_for_screenshot', () => undefined),
    ];
    let answered = false;
    const answer = deliver('hide_for_screenshot', 'null').then((value) => {
      answered = true;
      return value;
    });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(answered).toBe(false);
    finish();
    await expect(answer).resolves.toBeNull();
    for (const stop of stops) stop();
    await expect(deliver('hide_for_screenshot', 'null')).resolves.toBeNull();
  });

  it('refuses an event name the shell would refuse', async () => {
    await expect(listen('refresh settings', () => undefined)).rejects.toBe('invalid event name "refresh settings"');
  });
});
