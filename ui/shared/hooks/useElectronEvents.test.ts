// @vitest-environment node
// The hook under a minimal stand-in for the page (this Node has no usable
// DOM library): enough of a container for React to mount a component that
// renders nothing.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.hoisted(() => {
  const g = globalThis as Record<string, unknown>;
  g.window = globalThis;
  g.HTMLIFrameElement ??= class {};
  g.IS_REACT_ACT_ENVIRONMENT = true;
});

import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';

import { useElectronEvents, type ElectronEventHandlers } from './useElectronEvents';

function headlessContainer(): Element {
  const noop = () => undefined;
  const ownerDocument = { nodeType: 9, activeElement: null, addEventListener: noop, removeEventListener: noop };
  return {
    nodeType: 1,
    tagName: 'DIV',
    nodeName: 'DIV',
    namespaceURI: 'http://www.w3.org/1999/xhtml',
    firstChild: null,
    textContent: '',
    ownerDocument,
    addEventListener: noop,
    removeEventListener: noop,
    removeChild: noop,
  } as unknown as Element;
}

function Subscriber({ handlers }: { handlers: ElectronEventHandlers }) {
  useElectronEvents(() => handlers);
  return null;
}

// A bridge whose subscription members record what was subscribed.
function fakeBridge() {
  const subscribed: Record<string, Array<(payload: unknown) => void>> = {};
  const unsubscribed: string[] = [];
  const member = (name: string) =>
    vi.fn((handler: (payload: unknown) => void) => {
      (subscribed[name] ??= []).push(handler);
      return () => unsubscribed.push(name);
    });
  const bridge = {
    isMac: false,
    invokeHideApp: vi.fn(),
    onRefreshSettings: member('onRefreshSettings'),
    onToggleToolbar: member('onToggleToolbar'),
    onResetScreen: member('onResetScreen'),
  };
  const emit = (name: string, payload: unknown) => subscribed[name]?.forEach((h) => h(payload));
  return { bridge, subscribed, unsubscribed, emit };
}

let root: Root;
let saved: unknown;
beforeEach(() => {
  saved = window.electronAPI;
  root = createRoot(headlessContainer());
});
afterEach(() => {
  window.electronAPI = saved as typeof window.electronAPI;
});

const render = (handlers: ElectronEventHandlers) => act(async () => root.render(createElement(Subscriber, { handlers })));

describe('useElectronEvents', () => {
  it('subscribes once and forwards each event to the handler of the latest render', async () => {
    const fake = fakeBridge();
    window.electronAPI = fake.bridge as unknown as typeof window.electronAPI;
    const first = vi.fn();
    const second = vi.fn();
    await render({ onRefreshSettings: first });
    fake.emit('onRefreshSettings', { theme: 'dark' });
    await render({ onRefreshSettings: second });
    fake.emit('onRefreshSettings', { theme: 'light' });
    expect(first.mock.calls).toEqual([[{ theme: 'dark' }]]);
    expect(second.mock.calls).toEqual([[{ theme: 'light' }]]);
    expect(fake.bridge.onRefreshSettings).toHaveBeenCalledTimes(1);
  });

  it('skips unknown names, non-functions and command members', async () => {
    const fake = fakeBridge();
    window.electronAPI = fake.bridge as unknown as typeof window.electronAPI;
    const ignored = vi.fn();
    await render({ onRefreshSetting: ignored, onToggleToolbar: 'not a function', invokeHideApp: ignored, onResetScreen: vi.fn() });
    expect(Object.keys(fake.subscribed)).toEqual(['onResetScreen']);
    expect(fake.bridge.invokeHideApp).not.toHaveBeenCalled();
  });

  it('drops events for a handler removed later and does not subscribe one added later', async () => {
    const fake = fakeBridge();
    window.electronAPI = fake.bridge as unknown as typeof window.electronAPI;
    const refresh = vi.fn();
    const toggle = vi.fn();
    await render({ onRefreshSettings: refresh });
    await render({ onToggleToolbar: toggle });
    fake.emit('onRefreshSettings', 1);
    fake.emit('onToggleToolbar', 2);
    expect(refresh).not.toHaveBeenCalled();
    expect(toggle).not.toHaveBeenCalled();
    expect(Object.keys(fake.subscribed)).toEqual(['onRefreshSettings']);
  });

  it('unsubscribes everything on unmount', async () => {
    const fake = fakeBridge();
    window.electronAPI = fake.bridge as unknown as typeof window.electronAPI;
    await render({ onRefreshSettings: vi.fn(), onResetScreen: vi.fn() });
    expect(fake.unsubscribed).toEqual([]);
    await act(async () => root.unmount());
    expect(fake.unsubscribed.sort()).toEqual(['onRefreshSettings', 'onResetScreen']);
  });

  it('subscribes nothing without a bridge, not even to one that appears later, and mounts and unmounts cleanly', async () => {
    const errors: unknown[] = [];
    root = createRoot(headlessContainer(), { onUncaughtError: (error) => errors.push(error) });
    window.electronAPI = undefined;
    const handler = vi.fn();
    await render({ onRefreshSettings: handler });
    const fake = fakeBridge();
    window.electronAPI = fake.bridge as unknown as typeof window.electronAPI;
    await render({ onRefreshSettings: handler });
    await act(async () => root.unmount());
    expect(errors).toEqual([]);
    expect(fake.bridge.onRefreshSettings).not.toHaveBeenCalled();
    expect(fake.unsubscribed).toEqual([]);
    expect(handler).not.toHaveBeenCalled();
  });
});
