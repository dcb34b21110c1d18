// Puts the overlay together: the store with its start state, the commands,
// the operations, the pointer, key and wheel handlers and the delayed save.
// The App component holds one controller for its whole life.
import { applyCustomColors } from '../../shared/palette';
import { measureTextFigure } from '../figures';
import { handleShiftWheel, type WheelLike } from '../input/wheel';
import { createPointerHandlers, type PointerHandlers } from '../input/pointer';
import type { PointerHost } from '../input/tools';
import { handleKeyDown, handleKeyUp, type KeyboardHost, type KeyEventLike } from '../keyboard/keymap';
import { createOverlayActions, type OverlayActions } from './actions';
import { createOverlayCommands, pageBridge, type OverlayBridge, type OverlayCommands } from './commands';
import { watchToolbarSave } from './persistence';
import { initialOverlayState, type SettingsPayload } from './settingsState';
import { OverlayStore } from './store';
import type { MeasureText } from './styleSetters';

export interface ControllerOptions {
  bridge?: () => OverlayBridge | undefined;
  measure?: MeasureText;
  random?: () => number;
  now?: () => number;
  /** Where arriving faces are announced ("loadingdone"); the page's font set by default. */
  fonts?: Pick<EventTarget, 'addEventListener' | 'removeEventListener'> | null;
}

export interface OverlayController {
  store: OverlayStore;
  actions: OverlayActions;
  commands: OverlayCommands;
  pointer: PointerHandlers;
  keyDown(event: KeyEventLike): void;
  keyUp(event: Pick<KeyEventLike, 'key'>): void;
  wheel(event: WheelLike): void;
  /** The window lost the focus or was hidden: keys released meanwhile, Shift among them, are never seen. */
  focusLost(): void;
  /** Starts the delayed save; the values of this moment schedule nothing. */
  start(): void;
  dispose(): void;
}

export function createOverlayController(settings: SettingsPayload, options: ControllerOptions = {}): OverlayController {
  const random = options.random ?? Math.random;
  const now = options.now ?? (() => Date.now());
  const measure = options.measure ?? measureTextFigure;

  // The palette takes the stored custom colours once, before the first render.
  applyCustomColors((settings?.custom_colors ?? null) as Record<string, unknown> | null);
  const store = new OverlayStore(initialOverlayState(settings), random() * 360);
  const commands = createOverlayCommands(options.bridge ?? pageBridge);
  const actions = createOverlayActions(store, commands, { measure, now });

  const timers = new Set<ReturnType<typeof setTimeout>>();
  const host: PointerHost = {
    get: store.getState,
    update: store.update,
    later(ms, task) {
      const timer = setTimeout(() => {
        timers.delete(timer);
        task();
      }, ms);
      timers.add(timer);
    },
    now,
    random,
    hue: () => store.hue,
  };
  const pointer = createPointerHandlers(host, actions.editTextFigure);

  const keyboard: KeyboardHost = {
    state: store.getState,
    heldKeys: new Set(),
    now,
    setShiftHeld: actions.setShiftHeld,
    stepAppScale: actions.stepAppScale,
    chooseWidthPreset: actions.changeWidth,
    chooseColor: actions.changeColor,
    chooseTool: actions.changeTool,
    paste: actions.paste,
    copy: actions.copySelection,
    undo: actions.undo,
    redo: actions.redo,
    dropSelection: actions.dropSelection,
    nudgeSelection: actions.nudgeSelection,
    deleteSelection: actions.deleteSelection,
    editTextFigure: actions.editTextFigure,
    setLastEscapeTime: actions.setLastEscapeTime,
    hideApp: actions.hideApp,
    toggleToolbar: actions.toggleToolbar,
    toggleWhiteboard: actions.toggleWhiteboard,
    toggleDrawings: actions.toggleDrawings,
    clear: actions.clear,
    openSettings: actions.openSettings,
    nextOrientation: actions.nextOrientation,
  };

  let stopSave: (() => void) | null = null;
  const fonts = options.fonts !== undefined ? options.fonts : typeof document !== 'undefined' ? (document.fonts ?? null) : null;
  const onFacesLoaded = () => actions.remeasureTexts();
  let watchingFonts = false;

  return {
    store,
    actions,
    commands,
    pointer,
    keyDown: (event) => handleKeyDown(event, keyboard),
    keyUp: (event) => handleKeyUp(event, keyboard),
    wheel: (event) =>
      handleShiftWheel(event, store.getState(), {
        setTextSettings: actions.changeTextSettings,
        setEditorFontSize: actions.setEditorFontSize,
        setCustomWidth: actions.changeCustomWidth,
        showSizeBadge: actions.showSizeBadge,
        setPointer: actions.setPointer,
      }),
    focusLost: () => {
      actions.setShiftHeld(false);
      keyboard.heldKeys.clear();
    },
    start() {
      stopSave ??= watchToolbarSave(store, (patch) => void commands.setSettings(patch));
      if (!watchingFonts && fonts?.addEventListener) {
        fonts.addEventListener('loadingdone', onFacesLoaded);
        watchingFonts = true;
      }
    },
    dispose() {
      stopSave?.();
      stopSave = null;
      if (watchingFonts) fonts?.removeEventListener('loadingdone', onFacesLoaded);
      watchingFonts = false;
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
      pointer.dispose();
      actions.dispose();
    },
  };
}
