// The page's side of our web-view shell: commands go out through the script
// message handler "orvanta" and come back as reply text; events come in
// through window.__orvantaShell.deliver, which the shell calls with the event
// name and the payload's JSON text as arguments (never spliced into script).
// Only the bridge and the settings page use this module directly.

export interface ShellEvent<T = unknown> {
  event: string;
  payload: T;
}

// A listener may answer with a promise; the shell waits for it (see deliver).
export type EventCallback<T = unknown> = (event: ShellEvent<T>) => unknown;
export type UnlistenFn = () => void;

interface MessageHandler {
  postMessage(message: string): Promise<unknown>;
}

interface ShellHost {
  webkit?: { messageHandlers?: { orvanta?: MessageHandler } };
  __orvantaShell?: { deliver?: (event: string, payloadText: unknown) => Promise<unknown> };
}

const host = globalThis as ShellHost;

function messageHandler(): MessageHandler | undefined {
  const handler = host.webkit?.messageHandlers?.orvanta;
  return handler && typeof handler.postMessage === 'function' ? handler : undefined;
}

// A page opened in a plain browser has no shell behind it.
export function isShellAvailable(): boolean {
  return messageHandler() !== undefined;
}

// The web engine rejects with an Error carrying our text; pages want the text.
function failureText(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  if (typeof reason === 'string') return reason;
  if (reason && typeof (reason as { message?: unknown }).message === 'string') {
    return (reason as { message: string }).message;
  }
  return String(reason);
}

// Resolves with the parsed reply, rejects with the failure text (a string).
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const handler = messageHandler();
  if (!handler) throw 'the Orvanta shell is not available';
  let reply: unknown;
  try {
    reply = await handler.postMessage(JSON.stringify({ cmd, args }));
  } catch (reason) {
    throw failureText(reason);
  }
  if (typeof reply !== 'string') throw `no reply to ${cmd}`;
  try {
    return JSON.parse(reply) as T;
  } catch (reason) {
    throw `unreadable reply to ${cmd}: ${failureText(reason)}`;
  }
}

async function shellOperation(cmd: string): Promise<void> {
  await invoke(cmd);
}

// These act on the calling page's own window.
export const showWindow = (): Promise<void> => shellOperation('shell:window_show');
export const focusWindow = (): Promise<void> => shellOperation('shell:window_focus');
export const startDragging = (): Promise<void> => shellOperation('shell:start_dragging');
// While `ignore` holds, clicks and keys go to what lies beneath the window;
// the notice (one line, written once) says why.
export const ignoreInput = async (ignore: boolean, notice?: string): Promise<void> => {
  await invoke('shell:window_ignore_input', notice === undefined ? { ignore } : { ignore, notice });
};

// ---- events -----------------------------------------------------------------

const EVENT_NAME = /^[A-Za-z0-9\-/:_]+$/;

// One record per listen call, so that listening twice with one callback gives
// two registrations that are removed independently.
interface Registration {
  callback: EventCallback;
}
const listeners = new Map<string, Set<Registration>>();

// The shell holds a page's events until the page says it listens: the
// engine's load event comes before the page's own scripts have run, and the
// page subscribes only once its start-up calls are answered. A page makes
// all of its start's listens in one go, so the word goes out on the turn
// after the first of them: the held events then come in the order they were
// sent, each to the listeners that stand. After that, an event nobody
// listens to is dropped (a listener that comes later must not get stale news).
let announced = false;
function announceListening(): void {
  if (announced) return;
  announced = true;
  setTimeout(() => {
    invoke('shell:page_listens').catch(() => undefined);
  });
}

function remove(event: string, matches: (r: Registration) => boolean): void {
  const set = listeners.get(event);
  if (!set) return;
  for (const registration of [...set]) if (matches(registration)) set.delete(registration);
  if (set.size === 0) listeners.delete(event);
}

// Removes every registration of `callback` for `event`.
export function unlisten(event: string, callback: EventCallback): void {
  remove(event, (r) => r.callback === callback);
}

// Listens to events sent to this page's window. Resolves on a later turn,
// as a shell round trip would, with the function that removes the listener.
export async function listen<T = unknown>(event: string, callback: EventCallback<T>): Promise<UnlistenFn> {
  await Promise.resolve();
  if (!EVENT_NAME.test(event)) throw `invalid event name "${event}"`;
  const registration: Registration = { callback: callback as EventCallback };
  let set = listeners.get(event);
  if (!set) listeners.set(event, (set = new Set()));
  set.add(registration);
  announceListening();
  return () => remove(event, (r) => r === registration);
}

function notify(registration: Registration, event: string, payload: unknown): unknown {
  try {
    return registration.callback({ event, payload });
  } catch (error) {
    // One failing listener must not starve the others; rethrown on its own
    // turn, it still reaches the page's error reporting.
    setTimeout(() => {
      throw error;
    });
    return undefined;
  }
}

// Answers the shell once every listener is done: a listener may return a
// promise (the overlay answers a hide once the frame without its toolbar has
// been drawn); its failure still counts as done.
function deliver(event: string, payloadText: unknown): Promise<null> {
  let payload: unknown = payloadText;
  if (typeof payloadText === 'string') {
    try {
      payload = JSON.parse(payloadText);
    } catch {
      console.error(`[Orvanta] event ${event} carried a payload that is not JSON`);
      return Promise.resolve(null);
    }
  }
  const answers: unknown[] = [];
  const current = listeners.get(event);
  // A copy: a listener may unlisten (itself or another) while we deliver.
  for (const registration of current ? [...current] : []) {
    if (!current?.has(registration)) continue;
    answers.push(notify(registration, event, payload));
  }
  return Promise.allSettled(answers).then(() => null);
}

host.__orvantaShell = Object.assign(host.__orvantaShell ?? {}, { deliver });
