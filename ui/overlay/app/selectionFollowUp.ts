// A selected figure lends its values to the toolbar: whatever is chosen next
// starts from what the figure shows.
import { clampStrokeWidth, penWidthFor, type TextSettings } from '../figures';
import { selectedFigure, type OverlayPatch, type OverlayState } from './state';

const TEXT_FIELDS = ['fontFamily', 'fontSize', 'bold', 'italic', 'underline', 'strikethrough'] as const;

/** The values to take over from the selected figure; null when nothing changes. */
export function followSelection(state: OverlayState): OverlayPatch | null {
  const figure = selectedFigure(state);
  if (!figure) return null;
  const patch: OverlayPatch = {};
  if (figure.colorIndex !== state.colorIndex) patch.colorIndex = figure.colorIndex;
  if (figure.widthIndex !== state.widthIndex) patch.widthIndex = figure.widthIndex;
  if (figure.type === 'text') {
    const taken = { ...state.textSettings } as TextSettings;
    let changed = false;
    for (const field of TEXT_FIELDS) {
      const value = figure[field];
      if (value !== undefined && value !== taken[field]) {
        (taken as unknown as Record<string, unknown>)[field] = value;
        changed = true;
      }
    }
    if (changed) patch.textSettings = taken;
  } else {
    const width = clampStrokeWidth(figure.strokeWidth ?? penWidthFor(figure.widthIndex), state.maxStrokeWidth);
    if (width !== state.customWidth) patch.customWidth = width;
  }
  return Object.keys(patch).length > 0 ? patch : null;
}
