// A controller with a recording bridge and a predictable text measure, for
// the overlay's page tests.
import { vi } from 'vitest';
import type { Figure, Tool } from '../../figures';
import { createOverlayController, type ControllerOptions, type OverlayController } from '../controller';
import type { OverlayBridge } from '../commands';
import type { SettingsPayload } from '../settingsState';

/** What a default settings file gives the overlay. */
export const DEFAULT_SETTINGS: SettingsPayload = {
  show_tool_bar: true,
  show_whiteboard: false,
  show_drawings: true,
  show_drawing_border: true,
  tool_bar_active_tool: 'pen',
  tool_bar_active_color_index: 2,
  tool_bar_active_weight_index: 1,
  tool_bar_custom_width: 8,
  tool_bar_default_figure: 'arrow',
  tool_bar_x: 5,
  tool_bar_y: 5,
  app_scale: 100,
  max_stroke_width: 72,
  theme: 'dark',
  language: 'auto',
  systemLocale: 'en',
  key_binding_show_hide_toolbar: 'Control+B',
  key_binding_show_hide_whiteboard: 'Control+K',
  key_binding_show_hide_drawings: 'Control+I',
  key_binding_clear_desk: 'Control+L',
  key_binding_open_settings: 'Control+,',
  key_binding_toggle_toolbar_orientation: 'Control+Space',
};

export function fakeBridge() {
  const answer = () => vi.fn((..._args: unknown[]) => Promise.resolve(null as unknown));
  return {
    invokeGetSettings: answer(),
    invokeSetSettings: answer(),
    invokeOpenSettings: answer(),
    invokeHideApp: answer(),
    invokeQuitApp: answer(),
    takeScreenshot: answer(),
    openExternal: answer(),
    reportStartupMetric: answer(),
    setToolbarOrientation: answer(),
  } satisfies Record<keyof OverlayBridge, unknown>;
}

export type FakeBridge = ReturnType<typeof fakeBridge>;

/** Half the font size per character; one and a quarter of it per line. */
export function fakeMeasure(text: string, _widthIndex: number, options: { fontSize?: number } = {}): [number, number] {
  const size = options.fontSize ?? 42;
  const lines = text.split('\n');
  return [Math.max(...lines.map((l) => l.length)) * size * 0.5, lines.length * size * 1.25];
}

export interface KeyInit {
  key: string;
  code?: string;
  ctrl?: boolean;
  meta?: boolean;
  shift?: boolean;
  alt?: boolean;
  repeat?: boolean;
}

export function keyEvent(init: KeyInit) {
  return {
    key: init.key,
    code: init.code ?? '',
    ctrlKey: Boolean(init.ctrl),
    metaKey: Boolean(init.meta),
    shiftKey: Boolean(init.shift),
    altKey: Boolean(init.alt),
    repeat: Boolean(init.repeat),
    preventDefault: vi.fn(),
  };
}

export interface Overlay {
  controller: OverlayController;
  bridge: FakeBridge;
  state(): ReturnType<OverlayController['store']['getState']>;
  figures(): Figure[];
  tool(tool: Tool): void;
  down(x: number, y: number): void;
  move(x: number, y: number): void;
  up(x: number, y: number): void;
  /** Press at the first point, move through the rest, release at the last. */
  stroke(...points: Array<[number, number]>): void;
  key(init: KeyInit): ReturnType<typeof keyEvent>;
  keyUp(key: string): void;
}

export function makeOverlay(settings: SettingsPayload = {}, random: () => number = () => 0.5, options: ControllerOptions = {}): Overlay {
  const bridge = fakeBridge();
  const controller = createOverlayController({ ...DEFAULT_SETTINGS, ...settings }, { bridge: () => bridge, measure: fakeMeasure, random, fonts: null, ...options });
  controller.start();
  const p = controller.pointer;
  const overlay: Overlay = {
    controller,
    bridge,
    state: controller.store.getState,
    figures: () => controller.store.getState().allFigures,
    tool: (tool) => controller.actions.changeTool(tool),
    down: (x, y) => p.handleMouseDown({ x, y }),
    move: (x, y) => p.handleMouseMove({ x, y }),
    up: (x, y) => p.handleMouseUp({ x, y }),
    stroke(...points) {
      const [first, ...rest] = points;
      overlay.down(...first);
      for (const point of rest) overlay.move(...point);
      overlay.up(...(rest[rest.length - 1] ?? first));
    },
    key(init) {
      const event = keyEvent(init);
      controller.keyDown(event);
      return event;
    },
    keyUp: (key) => controller.keyUp({ key }),
  };
  return overlay;
}
