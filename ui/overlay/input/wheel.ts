// Shift and the mouse wheel size what the current tool draws with: the font
// size for text, the stroke width for everything else that draws a line.
import { MAX_FONT_SIZE, MIN_FONT_SIZE, MIN_STROKE_WIDTH, type Tool } from '../figures';
import { selectedFigure, type OverlayState } from '../app/state';

export interface WheelLike {
  deltaX: number;
  deltaY: number;
  clientX?: number;
  clientY?: number;
  preventDefault(): void;
}

export type WheelTarget = 'text' | 'stroke' | null;

const STROKE_TOOLS: ReadonlySet<Tool> = new Set(['pen', 'highlighter', 'line', 'arrow', 'rectangle', 'oval']);

export function wheelTarget(state: OverlayState): WheelTarget {
  if (state.tool === 'text') return 'text';
  if (state.tool === 'select') {
    const figure = selectedFigure(state);
    if (!figure) return null;
    return figure.type === 'text' ? 'text' : 'stroke';
  }
  return STROKE_TOOLS.has(state.tool) ? 'stroke' : null;
}

/** +1 for a step up (away from the user), -1 for a step down, 0 for none. */
export function wheelDirection(event: Pick<WheelLike, 'deltaX' | 'deltaY'>): number {
  const delta = event.deltaY !== 0 ? event.deltaY : event.deltaX;
  if (delta < 0) return 1;
  if (delta > 0) return -1;
  return 0;
}

function stepped(current: unknown, fallback: number, min: number, max: number, direction: number): number {
  const clamp = (v: number) => Math.min(Math.max(v, min), max);
  const n = typeof current === 'number' && Number.isFinite(current) ? clamp(Math.round(current)) : fallback;
  return clamp(n + direction);
}

export interface WheelActions {
  setTextSettings(record: OverlayState['textSettings']): void;
  setEditorFontSize(size: number): void;
  setCustomWidth(width: number): void;
  showSizeBadge(label: string): void;
  setPointer(x: number, y: number): void;
}

export function handleShiftWheel(event: WheelLike, state: OverlayState, actions: WheelActions): void {
  if (!state.shiftHeld) return;
  const direction = wheelDirection(event);
  if (direction === 0) return;
  const target = wheelTarget(state);
  if (!target) return;
  event.preventDefault();
  if (typeof event.clientX === 'number' && typeof event.clientY === 'number') actions.setPointer(event.clientX, event.clientY);

  const figure = selectedFigure(state);
  if (target === 'text') {
    const current = (figure?.type === 'text' ? figure.fontSize : undefined) ?? state.textEditorContainer?.fontSize ?? state.textSettings.fontSize;
    const next = stepped(current, 42, MIN_FONT_SIZE, MAX_FONT_SIZE, direction);
    actions.setTextSettings({ ...state.textSettings, fontSize: next });
    if (state.textEditorContainer) actions.setEditorFontSize(next);
    actions.showSizeBadge(`${next} pt`);
    return;
  }
  const current = (figure && figure.type !== 'text' ? figure.strokeWidth : undefined) ?? state.customWidth;
  const next = stepped(current, 12, MIN_STROKE_WIDTH, state.maxStrokeWidth, direction);
  actions.setCustomWidth(next);
  actions.showSizeBadge(`${next} px`);
}
