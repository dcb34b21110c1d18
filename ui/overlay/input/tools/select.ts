// The select tool: a press takes the topmost figure under the pointer to the
// top of the z-order and starts dragging it.
import { topmostHit } from '../hitTest';
import type { ToolHandler } from './tool';

export const selectTool: ToolHandler = {
  press(host, p) {
    const s = host.get();
    const figure = topmostHit(p.x, p.y, s.allFigures);
    if (!figure) return;
    host.update({
      allFigures: [...s.allFigures.filter((f) => f !== figure), figure],
      activeFigureInfo: { id: figure.id, dragging: true, x: p.x, y: p.y },
    });
  },
};
