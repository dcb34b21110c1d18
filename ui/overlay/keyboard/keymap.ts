// The overlay's keys, tried in a fixed order: the editor owns every key while
// it is open; the scale keys come first; nothing else runs while a stroke,
// drag or resize is under way; hidden drawings answer only a few bindings;
// then the key map; then the bindings of the settings.
import { ESCAPE_DOUBLE_PRESS_MS, type Figure, type Tool } from '../figures';
import { isManipulating, selectedFigure, type Accelerators, type OverlayState } from '../app/state';
import { matchAccelerator, type AcceleratorEvent } from './accelerator';

export interface KeyEventLike extends AcceleratorEvent {
  repeat?: boolean;
  preventDefault(): void;
  /** When the key went down, as the engine stamped the event. */
  timeStamp?: number;
}

/** What the keys can do; the overlay's operations behind them. */
export interface KeyboardHost {
  state(): OverlayState;
  /**
   * The physical keys the page saw go down and not up since the window last
   * lost the focus or was hidden; emptied then, as their releases go to
   * whoever has the keyboard next.
   */
  readonly heldKeys: Set<string>;
  now(): number;
  setShiftHeld(held: boolean): void;
  stepAppScale(direction: 1 | -1): void;
  chooseWidthPreset(index: number): void;
  chooseColor(index: number): void;
  chooseTool(tool: Tool): void;
  /** False when the paste was refused for coming too soon after the last one. */
  paste(): boolean;
  copy(): void;
  undo(): void;
  redo(): void;
  dropSelection(): void;
  nudgeSelection(dx: number, dy: number): void;
  deleteSelection(): void;
  editTextFigure(figure: Figure): void;
  setLastEscapeTime(time: number): void;
  hideApp(): void;
  toggleToolbar(): void;
  toggleWhiteboard(): void;
  toggleDrawings(): void;
  clear(): void;
  openSettings(): void;
  nextOrientation(): void;
}

const SCALE_UP_KEYS = new Set(['+', '=']);
const SCALE_UP_CODES = new Set(['Equal', 'NumpadAdd']);
const SCALE_DOWN_KEYS = new Set(['-', '_']);
const SCALE_DOWN_CODES = new Set(['Minus', 'NumpadSubtract']);

const WIDTH_CODES: Readonly<Record<string, number>> = {
  Digit1: 0, Numpad1: 0,
  Digit2: 1, Numpad2: 1,
  Digit3: 2, Numpad3: 2,
  Digit4: 3, Numpad4: 3,
};

const DIGIT_TOOLS: readonly Tool[] = ['select', 'pen', 'highlighter', 'line', 'arrow', 'rectangle', 'oval'];
const ALWAYS_TOOLS: Readonly<Record<string, Tool>> = { '8': 'text', '9': 'laser', '0': 'eraser' };

const NUDGES: Readonly<Record<string, [number, number]>> = {
  arrowleft: [-1, 0],
  arrowright: [1, 0],
  arrowup: [0, -1],
  arrowdown: [0, 1],
};
const NUDGE_PX = 2;
const NUDGE_SHIFT_PX = 10;

type Binding = { name: keyof Accelerators; run: (host: KeyboardHost) => void; stops?: boolean };

const BINDINGS: readonly Binding[] = [
  { name: 'toolbar', run: (h) => h.toggleToolbar() },
  { name: 'whiteboard', run: (h) => h.toggleWhiteboard() },
  { name: 'drawings', run: (h) => h.toggleDrawings(), stops: true },
  { name: 'clearDesk', run: (h) => h.clear() },
  { name: 'openSettings', run: (h) => h.openSettings() },
  { name: 'orientation', run: (h) => h.nextOrientation() },
];

const WHILE_HIDDEN: ReadonlySet<keyof Accelerators> = new Set(['toolbar', 'whiteboard', 'drawings', 'openSettings', 'orientation']);

// Keys typed into the text editor are its own, marked where they are typed.
// The Escape that closes the editor has closed it by the time the window
// hears that press: going by the editor's state alone, it would count as the
// first of a double Escape.
const editorKeys = new WeakSet<object>();

/** Leaves a key event to the text editor it was typed into; the key map passes it by. */
export function leaveToEditor(event: object): void {
  editorKeys.add(event);
}

/**
 * When the key went down, on the clock of `now`. The page may hear a press
 * late: held back while it starts, or queued behind a long task. The
 * double Escape goes by when the keys were pressed, not by when they came.
 * Engines stamp events from the page's time origin, as performance.now()
 * counts, or from the epoch (jsdom, older engines): a stamp is read on the
 * clock it lies nearer to. A press heard at once can bear a stamp a fraction
 * of a millisecond past performance.now(), the two being rounded apart.
 */
export function pressTime(event: Pick<KeyEventLike, 'timeStamp'>, now: number, clock: Pick<Performance, 'now'> | undefined = globalThis.performance): number {
  const stamp = event.timeStamp;
  if (!stamp || !Number.isFinite(stamp)) return now;
  const sinceOrigin = clock?.now();
  const fromOrigin = sinceOrigin !== undefined && Math.abs(sinceOrigin - stamp) < Math.abs(now - stamp);
  const age = fromOrigin ? sinceOrigin - stamp : now - stamp;
  return now - Math.max(0, age);
}

interface KeyPress {
  event: KeyEventLike;
  repeat: boolean;
  key: string;
  ctrl: boolean;
  host: KeyboardHost;
  state: OverlayState;
}

/** A key of the map; true when the key is spent and the bindings are not tried. */
type KeyAction = (press: KeyPress) => boolean | void;

// An Escape the overlay acts on is marked handled. The web view hands a key
// press the page left alone back to its window once the page is done with
// it, and waits for that press to come round before it passes the next one
// to the page; the window the double Escape hides never delivers it, so the
// first key after the next show would be lost to the page.
function escape({ event, repeat, host, state }: KeyPress): void {
  if (repeat) return;
  event.preventDefault();
  if (state.activeFigureInfo) {
    host.dropSelection();
    return;
  }
  const now = pressTime(event, host.now());
  if (state.lastEscapeTime !== 0 && now - state.lastEscapeTime < ESCAPE_DOUBLE_PRESS_MS) {
    host.setLastEscapeTime(0);
    host.hideApp();
  } else {
    host.setLastEscapeTime(now);
  }
}

const KEY_MAP: Readonly<Record<string, KeyAction>> = {
  v: ({ ctrl, host, state }) => {
    if (ctrl && state.clipboard) return !host.paste();
    return false;
  },
  c: ({ ctrl, host, state }) => {
    if (ctrl && state.activeFigureInfo) host.copy();
  },
  z: ({ ctrl, event, host, state }) => {
    if (!ctrl) return;
    if (state.activeFigureInfo) {
      host.dropSelection();
      return true;
    }
    if (event.shiftKey) host.redo();
    else host.undo();
  },
  delete: ({ host, state }) => {
    if (state.activeFigureInfo) host.deleteSelection();
  },
  backspace: ({ host, state }) => {
    if (state.activeFigureInfo) host.deleteSelection();
  },
  enter: ({ event, host, state }) => {
    const figure = selectedFigure(state);
    if (figure?.type !== 'text') return;
    event.preventDefault();
    host.editTextFigure(figure);
  },
  escape,
};

function digitAction(press: KeyPress): void {
  const { key, ctrl, host } = press;
  if (key in ALWAYS_TOOLS) {
    host.chooseTool(ALWAYS_TOOLS[key]);
    return;
  }
  const n = Number(key) - 1;
  if (ctrl) host.chooseColor(n);
  else host.chooseTool(DIGIT_TOOLS[n]);
}

function keyMapAction(key: string): KeyAction | undefined {
  if (Object.prototype.hasOwnProperty.call(KEY_MAP, key)) return KEY_MAP[key];
  if (/^[0-9]$/.test(key)) return digitAction;
  if (Object.prototype.hasOwnProperty.call(NUDGES, key)) {
    return ({ event, host, state }) => {
      if (!state.activeFigureInfo) return;
      const step = event.shiftKey ? NUDGE_SHIFT_PX : NUDGE_PX;
      const [dx, dy] = NUDGES[key];
      host.nudgeSelection(dx * step, dy * step);
    };
  }
  return undefined;
}

// While the drawings are hidden every matching binding of the few that
// count runs; otherwise the drawings binding ends the list.
function runBindings(event: KeyEventLike, repeat: boolean, host: KeyboardHost, accelerators: Accelerators, only?: ReadonlySet<keyof Accelerators>): void {
  for (const binding of BINDINGS) {
    if (only && !only.has(binding.name)) continue;
    if (!matchAccelerator(event, accelerators[binding.name], repeat)) continue;
    event.preventDefault();
    binding.run(host);
    if (binding.stops && !only) return;
  }
}

const keyId = (event: Pick<KeyEventLike, 'key' | 'code'>): string => event.code || (event.key ?? '').toLowerCase();

export function handleKeyDown(event: KeyEventLike, host: KeyboardHost): void {
  // The web view calls a press a repeat when it saw no release of the key
  // since its last press, and the press that hid the window had its release
  // delivered elsewhere: the first press of that key after the next show
  // would be dropped as a repeat. A repeat is a repeat only of a key this
  // window saw go down.
  const id = keyId(event);
  const repeat = Boolean(event.repeat) && host.heldKeys.has(id);
  host.heldKeys.add(id);

  const state = host.state();
  if (state.textEditorContainer || editorKeys.has(event)) return;

  const key = (event.key ?? '').toLowerCase();
  const ctrl = event.ctrlKey || event.metaKey;
  if (ctrl && !event.altKey && !repeat) {
    const code = event.code ?? '';
    const direction = SCALE_UP_KEYS.has(key) || SCALE_UP_CODES.has(code) ? 1 : SCALE_DOWN_KEYS.has(key) || SCALE_DOWN_CODES.has(code) ? -1 : 0;
    if (direction !== 0) {
      event.preventDefault();
      host.stepAppScale(direction);
      return;
    }
  }

  if (key === 'shift' && !repeat) host.setShiftHeld(true);
  if (isManipulating(state)) return;

  if (!state.showDrawings) {
    runBindings(event, repeat, host, state.accelerators, WHILE_HIDDEN);
    return;
  }

  if (event.shiftKey && !ctrl && !repeat && event.code !== undefined && event.code in WIDTH_CODES) {
    host.chooseWidthPreset(WIDTH_CODES[event.code]);
    return;
  }

  const action = keyMapAction(key);
  if (action?.({ event, repeat, key, ctrl, host, state }) === true) return;

  runBindings(event, repeat, host, state.accelerators);
}

export function handleKeyUp(event: Pick<KeyEventLike, 'key' | 'code'>, host: Pick<KeyboardHost, 'setShiftHeld' | 'heldKeys'>): void {
  host.heldKeys.delete(keyId(event));
  if ((event.key ?? '').toLowerCase() === 'shift') host.setShiftHeld(false);
}
