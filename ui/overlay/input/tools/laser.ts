// The laser pointer: a glowing trail whose points fade after two seconds. A
// press that hardly moves is a click and shows a ripple instead.
import { paletteColors } from '../../../shared/palette';
import { LASER_POINT_LIFETIME_MS, MIN_FIGURE_LENGTH, pointDistance, type LaserFigure, type Point } from '../../figures';
import { appendPoint, changeStroke, schedulePointExpiry } from './liveStrokes';
import { newId, type ToolHandler } from './tool';

const CLICK_MAX_POINTS = 10;

export const laserTool: ToolHandler = {
  press(host, p) {
    const s = host.get();
    const laser: LaserFigure = {
      id: newId(host),
      type: 'laser',
      colorIndex: s.colorIndex,
      ...paletteColors(s.colorIndex),
      widthIndex: s.widthIndex,
      points: [[p.x, p.y]],
      rainbowColorDeg: host.hue(),
      rainbowSpeed: s.rainbowSettings.speed ?? 1,
    };
    host.update({ allLaserFigures: [...s.allLaserFigures, laser], isDrawing: true, drawingId: laser.id });
    schedulePointExpiry(host, 'allLaserFigures', laser.id, LASER_POINT_LIFETIME_MS);
  },

  move(host, p) {
    const id = host.get().drawingId;
    if (id === null) return;
    appendPoint(host, 'allLaserFigures', id, [p.x, p.y]);
    schedulePointExpiry(host, 'allLaserFigures', id, LASER_POINT_LIFETIME_MS);
  },

  release(host, p) {
    const s = host.get();
    const stroke = s.allLaserFigures.find((l) => l.id === s.drawingId);
    if (!stroke) return;
    const at: Point = [p.x, p.y];
    const first = stroke.points[0];
    const distance = first ? pointDistance(first, at) : 0;
    if (distance >= MIN_FIGURE_LENGTH || stroke.points.length >= CLICK_MAX_POINTS) return;
    host.update({ rippleEffects: [...s.rippleEffects, { id: newId(host), points: at }] });
    changeStroke(host, 'allLaserFigures', stroke.id, (l) => ({ ...l, points: [] }));
  },
};
