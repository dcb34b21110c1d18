// The overlay's operations: what the toolbar, the keyboard, the pointer code
// and the native events ask of the application. Each reads the state of the
// moment from the store and writes one change.
import { paletteColors } from '../../shared/palette';
import {
  APP_SCALE_STEPS,
  SIZE_BADGE_MS,
  nextFigureId,
  type ArrowSettings,
  type Figure,
  type LineStyle,
  type Point,
  type RainbowSettings,
  type ShapeSettings,
  type TextSettings,
  type XY,
} from '../figures';
import { copyFigure, pasteClipboard } from '../history/clipboard';
import { pushUndo, redo, undo } from '../history/history';
import { nudgeFigure } from '../input/transform';
import type { OverlayCommands } from './commands';
import { framePresented } from './framePresented';
import { refreshPalette, refreshPatch } from './refresh';
import type { SettingsPayload } from './settingsState';
import { selectedFigure, type OverlayPatch, type UpdateNotice } from './state';
import type { OverlayStore } from './store';
import * as setters from './styleSetters';

export const ORIENTATIONS = ['horizontal', 'vertical', 'panel', 'wheel'] as const;

// Trailing white space and the invisible joiners an editor leaves behind.
const TRAILING_BLANKS = /[\s\u200B\u200C\u200D\uFEFF]+$/u;

export interface ActionDeps {
  measure: setters.MeasureText;
  now?: () => number;
}

export type OverlayActions = ReturnType<typeof createOverlayActions>;

export function createOverlayActions(store: OverlayStore, commands: OverlayCommands, deps: ActionDeps) {
  const { measure } = deps;
  const now = deps.now ?? (() => Date.now());
  const get = store.getState;
  const update = store.update;
  let badgeTimer: ReturnType<typeof setTimeout> | undefined;

  // Ends a stroke, the selection and an open editor without making a figure.
  const quiet: OverlayPatch = { isDrawing: false, drawingId: null, activeFigureInfo: null, textEditorContainer: null };

  const actions = {
    // ---- style setters
    changeTool: (tool: unknown) => update(setters.setTool(get(), tool)),
    changeColor: (index: number) => update(setters.setColor(get(), index)),
    changeCustomColor(index: number, colour: string) {
      update(setters.setCustomColorValue(get(), index, colour));
      void commands.setSettings({ custom_colors: get().customColors });
    },
    changeWidth: (index: number) => update(setters.setWidthPreset(get(), index, measure)),
    changeCustomWidth: (value: unknown) => update(setters.setCustomWidth(get(), value)),
    changeTextSettings: (record: Partial<TextSettings>) => update(setters.setTextSettings(get(), record, measure)),
    changeArrowSettings: (record: Partial<ArrowSettings>) => update(setters.setArrowSettings(get(), record)),
    changeShapeSettings: (record: Partial<ShapeSettings>) => update(setters.setShapeSettings(get(), record)),
    changeLineStyle: (lineStyle: LineStyle) => update(setters.setLineStyle(get(), lineStyle)),
    changeRainbowSettings: (record: Partial<RainbowSettings>) => update(setters.setRainbowSettings(get(), record)),

    // ---- history and clipboard
    undo: () => update(undo(get())),
    redo: () => update(redo(get())),
    copySelection() {
      const figure = selectedFigure(get());
      if (figure) update({ clipboard: copyFigure(figure) });
    },
    /** False when refused for coming too soon after the last paste. */
    paste(): boolean {
      const patch = pasteClipboard(get(), now());
      if (!patch) return false;
      update(patch);
      return true;
    },

    // ---- selection
    dropSelection: () => update({ activeFigureInfo: null }),
    nudgeSelection(dx: number, dy: number) {
      const s = get();
      const figure = selectedFigure(s);
      if (!figure) return;
      nudgeFigure(figure, dx, dy);
      update({ allFigures: [...s.allFigures] });
    },
    deleteSelection() {
      const s = get();
      const figure = selectedFigure(s);
      if (!figure) {
        update({ activeFigureInfo: null });
        return;
      }
      update({
        allFigures: s.allFigures.filter((f) => f !== figure),
        activeFigureInfo: null,
        ...pushUndo(s, { type: 'remove', figures: [figure] }),
      });
    },

    // ---- text editor
    editTextFigure(figure: Figure) {
      const s = get();
      if (!s.allFigures.includes(figure)) return;
      update({
        textEditorContainer: {
          isActive: true,
          startAt: [figure.points[0][0], figure.points[0][1]] as Point,
          colorIndex: figure.colorIndex,
          widthIndex: figure.widthIndex,
          rainbowColorDeg: figure.rainbowColorDeg,
          rainbowSpeed: figure.rainbowSpeed ?? 1,
          text: figure.text ?? '',
          scale: figure.scale ?? 1,
          fontFamily: figure.fontFamily ?? s.textSettings.fontFamily,
          fontSize: figure.fontSize ?? s.textSettings.fontSize,
          bold: Boolean(figure.bold),
          italic: Boolean(figure.italic),
          underline: Boolean(figure.underline),
          strikethrough: Boolean(figure.strikethrough),
        },
        editorSession: s.editorSession + 1,
        activeFigureInfo: null,
        allFigures: s.allFigures.filter((f) => f !== figure),
        ...pushUndo(s, { type: 'remove', figures: [figure] }),
      });
    },
    /**
     * The editor's blur. `session` names the editor that blurred: one that
     * was closed by clearing or hiding the drawings makes nothing.
     */
    commitTextEditor(text: string, session: number) {
      const s = get();
      const editor = s.textEditorContainer;
      if (!editor || session !== s.editorSession) return;
      const kept = (text ?? '').replace(TRAILING_BLANKS, '');
      if (kept === '') {
        update({ textEditorContainer: null });
        return;
      }
      const [width, height] = measure(kept, editor.widthIndex, { fontSize: editor.fontSize, fontFamily: editor.fontFamily });
      const figure: Figure = {
        id: nextFigureId(now()),
        type: 'text',
        colorIndex: editor.colorIndex,
        ...paletteColors(editor.colorIndex),
        widthIndex: editor.widthIndex,
        rainbowColorDeg: editor.rainbowColorDeg,
        rainbowSpeed: editor.rainbowSpeed ?? 1,
        text: kept,
        points: [[editor.startAt[0], editor.startAt[1]]],
        scale: editor.scale,
        width,
        height,
        fontFamily: editor.fontFamily,
        fontSize: editor.fontSize,
        bold: editor.bold,
        italic: editor.italic,
        underline: editor.underline,
        strikethrough: editor.strikethrough,
      };
      update({ allFigures: [...s.allFigures, figure], textEditorContainer: null, ...pushUndo(s, { type: 'add', figures: [figure] }) });
    },
    /**
     * A face a text needs came after the text was measured with a fallback:
     * its box (selection and hit tests) takes the real face's size. In place,
     * so the history's records have it too.
     */
    remeasureTexts() {
      const s = get();
      let changed = false;
      for (const figure of s.allFigures) {
        if (figure.type !== 'text') continue;
        const [width, height] = measure(figure.text ?? '', figure.widthIndex, { fontSize: figure.fontSize, fontFamily: figure.fontFamily });
        if (width === figure.width && height === figure.height) continue;
        figure.width = width;
        figure.height = height;
        changed = true;
      }
      if (changed) update({ allFigures: [...s.allFigures] });
    },
    setEditorFontSize(fontSize: number) {
      const editor = get().textEditorContainer;
      if (editor) update({ textEditorContainer: { ...editor, fontSize } });
    },

    // ---- screen
    clear() {
      console.log('Main -> Renderer: Handle Reset');
      update({
        ...quiet,
        allFigures: [],
        allLaserFigures: [],
        allEraserFigures: [],
        rippleEffects: [],
        undoStack: [],
        redoStack: [],
        clipboard: null,
      });
    },
    toggleToolbar() {
      console.log('Main -> Renderer: Toggle Toolbar');
      update((s) => ({ showToolbar: !s.showToolbar }));
    },
    toggleWhiteboard() {
      console.log('Main -> Renderer: Toggle Whiteboard');
      update((s) => ({ showWhiteboard: !s.showWhiteboard }));
    },
    toggleDrawings: () => update((s) => ({ ...quiet, showDrawings: !s.showDrawings })),
    stepAppScale(direction: 1 | -1) {
      const s = get();
      let index = APP_SCALE_STEPS.indexOf(s.appScale);
      if (index < 0) index = APP_SCALE_STEPS.indexOf(100);
      const next = APP_SCALE_STEPS[Math.min(Math.max(index + direction, 0), APP_SCALE_STEPS.length - 1)];
      update({ appScale: next });
      void commands.setSettings({ app_scale: next });
    },
    setShiftHeld: (held: boolean) => {
      if (get().shiftHeld !== held) update({ shiftHeld: held });
    },
    setPointer: (x: number, y: number) => update({ pointer: { x, y } }),
    setLastEscapeTime: (time: number) => update({ lastEscapeTime: time }),
    showSizeBadge(label: string) {
      update({ sizeBadge: label });
      if (badgeTimer !== undefined) clearTimeout(badgeTimer);
      badgeTimer = setTimeout(() => {
        badgeTimer = undefined;
        update({ sizeBadge: null });
      }, SIZE_BADGE_MS);
    },

    // ---- toolbar place and layout
    setPosition: (position: XY) => update({ toolbarPosition: { x: position.x, y: position.y } }),
    changeOrientation: (orientation: string) => update({ toolbarOrientation: orientation }),
    nextOrientation() {
      console.log('Main -> Renderer: Toggle Toolbar Orientation');
      const current = ORIENTATIONS.indexOf(get().toolbarOrientation as (typeof ORIENTATIONS)[number]);
      const next = current < 0 ? ORIENTATIONS[0] : ORIENTATIONS[(current + 1) % ORIENTATIONS.length];
      update({ toolbarOrientation: next });
      commands.setToolbarOrientation(next);
    },
    /** The position goes first, so the broadcast the orientation causes carries both. */
    async persistMagneticSnap(position: XY, orientation: string) {
      if (await commands.setSettings({ tool_bar_x: position.x, tool_bar_y: position.y })) {
        commands.setToolbarOrientation(orientation);
      }
    },

    // ---- native side
    refresh(payload: SettingsPayload) {
      console.log('Main -> Renderer: Refresh Settings');
      refreshPalette(payload);
      update(refreshPatch(get(), payload));
    },
    /** Answers once the screen shows the overlay without its toolbar, so the picture can be taken. */
    hideForScreenshot() {
      update({ hiddenForScreenshot: true });
      return framePresented();
    },
    showAfterScreenshot: () => update({ hiddenForScreenshot: false }),
    updateAvailable(payload: unknown) {
      const notice = payload as Partial<UpdateNotice> | null;
      if (notice && typeof notice.latestVersion === 'string' && notice.latestVersion !== '') {
        update({ updateNotice: { ...notice, latestVersion: notice.latestVersion } });
      }
    },
    closeUpdateNotice: () => update({ updateNotice: null }),
    downloadUpdate() {
      const url = get().updateNotice?.downloadUrl;
      if (url) commands.openExternal(url);
      update({ updateNotice: null });
    },
    openSettings: () => commands.openSettings(),
    hideApp: () => commands.hideApp(),
    quitApp: () => commands.quitApp(),
    takeScreenshot: () => commands.takeScreenshot(),

    dispose() {
      if (badgeTimer !== undefined) clearTimeout(badgeTimer);
      badgeTimer = undefined;
    },
  };
  return actions;
}
