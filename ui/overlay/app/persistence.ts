// The toolbar state is saved 300 ms after it last changed, whatever changed
// it (the toolbar, the keyboard, a refresh, a selection); the save carries
// the state of the moment it fires.
import type { OverlayStore } from './store';
import type { OverlayState } from './state';

export const TOOLBAR_SAVE_DELAY_MS = 300;

export function toolbarSettings(state: OverlayState): Record<string, unknown> {
  return {
    show_whiteboard: state.showWhiteboard,
    show_drawings: state.showDrawings,
    show_tool_bar: state.showToolbar,
    tool_bar_active_tool: state.tool,
    tool_bar_active_color_index: state.colorIndex,
    tool_bar_active_weight_index: state.widthIndex,
    tool_bar_custom_width: state.customWidth,
    tool_bar_default_figure: state.defaultFigure,
    tool_bar_x: state.toolbarPosition.x,
    tool_bar_y: state.toolbarPosition.y,
  };
}

function toolbarChanged(a: OverlayState, b: OverlayState): boolean {
  return (
    a.showWhiteboard !== b.showWhiteboard ||
    a.showDrawings !== b.showDrawings ||
    a.showToolbar !== b.showToolbar ||
    a.tool !== b.tool ||
    a.colorIndex !== b.colorIndex ||
    a.widthIndex !== b.widthIndex ||
    a.customWidth !== b.customWidth ||
    a.defaultFigure !== b.defaultFigure ||
    a.toolbarPosition.x !== b.toolbarPosition.x ||
    a.toolbarPosition.y !== b.toolbarPosition.y
  );
}

/** Watches the store from now on (the values of this moment schedule nothing); returns the stop function. */
export function watchToolbarSave(
  store: OverlayStore,
  save: (settings: Record<string, unknown>) => void,
  delayMs = TOOLBAR_SAVE_DELAY_MS,
): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const unsubscribe = store.subscribe((next, previous) => {
    if (!toolbarChanged(next, previous)) return;
    if (timer !== undefined) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = undefined;
      save(toolbarSettings(store.getState()));
    }, delayMs);
  });
  return () => {
    unsubscribe();
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
}
