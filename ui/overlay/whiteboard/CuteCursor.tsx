// The small picture of the current tool that follows the pointer, drawn in
// the current colour, with the size badge of a Shift-wheel step beside it.
import '../../assets/whiteboard.css';
import { useLayoutEffect, useRef } from 'react';
import { PALETTE, RAINBOW_COLOR_NAME, WHITE_COLOR_NAME } from '../../shared/palette';
import { strokeRow, type XY } from '../figures';

export const CURSOR_GRADIENT_ID = 'svg-gradient';

// Filled glyphs on a 512 box; their outline is drawn under the fill.
const GLYPHS: Readonly<Record<string, string>> = Object.freeze({
  select: 'M104 40 L104 424 L196 340 L256 468 L322 438 L262 312 L384 312 Z',
  eraser: 'M300 52 L468 220 L262 426 L420 426 L420 470 L150 470 L44 364 Z M150 258 L82 326 L170 414 L246 414 L278 382 Z',
  laser:
    'M136 176 A80 80 0 1 1 136 336 A80 80 0 1 1 136 176 Z M232 232 L488 232 L488 280 L232 280 Z M124 40 L148 40 L148 120 L124 120 Z M124 392 L148 392 L148 472 L124 472 Z M16 244 L56 244 L56 268 L16 268 Z M38 86 L56 68 L104 116 L86 134 Z M38 426 L86 378 L104 396 L56 444 Z M186 116 L234 68 L252 86 L204 134 Z M186 396 L204 378 L252 426 L234 444 Z',
  pen: 'M440 40 L472 72 L276 304 L208 236 Z M188 256 L256 324 C244 408 160 460 40 472 C72 404 84 292 188 256 Z',
  arrow: 'M40 208 L312 208 L312 104 L480 256 L312 408 L312 304 L40 304 Z',
  rectangle: 'M56 56 L456 56 L456 456 L56 456 Z M124 124 L124 388 L388 388 L388 124 Z',
  oval: 'M256 40 A216 216 0 1 1 256 472 A216 216 0 1 1 256 40 Z M256 108 A148 148 0 1 0 256 404 A148 148 0 1 0 256 108 Z',
  line: 'M100 476 L36 412 L412 36 L476 100 Z',
  text: 'M56 56 L456 56 L456 164 L308 164 L308 464 L204 464 L204 164 L56 164 Z',
  highlighter: 'M344 36 L476 168 L252 392 L188 392 L120 324 L120 260 Z M100 348 L164 412 L124 452 L36 452 Z',
});

const NEUTRAL_TOOLS = new Set(['select', 'eraser', 'laser']);

export interface CursorPaint {
  fill: string;
  stroke: string;
  strokeWidth: number;
}

export function cursorPaint(tool: string, colorIndex: number): CursorPaint {
  if (NEUTRAL_TOOLS.has(tool)) return { fill: '#333', stroke: '#DDD', strokeWidth: 10 };
  const entry = PALETTE[colorIndex];
  if (entry?.name === RAINBOW_COLOR_NAME) return { fill: `url(#${CURSOR_GRADIENT_ID})`, stroke: '#777', strokeWidth: 10 };
  return { fill: entry?.color ?? '#333', stroke: entry?.name === WHITE_COLOR_NAME ? '#777' : '#FFF', strokeWidth: 20 };
}

/** Calls `move` with every new pointer position until the returned function is called. */
export type FollowPointer = (move: (position: XY) => void) => () => void;

export interface CuteCursorProps {
  mouseCoordinates: XY;
  activeColorIndex: number;
  activeWidthIndex: number;
  activeTool: string;
  sizeFeedback?: { label: string } | null;
  /**
   * Positions that arrive between renders: the cursor moves to them itself,
   * and the pointer moving renders nothing.
   */
  followPointer?: FollowPointer;
}

const placement = (p: XY) => `translate3d(${p.x + 15}px, ${p.y - 25}px, 0)`;

export function CuteCursor({ mouseCoordinates, activeColorIndex, activeWidthIndex, activeTool, sizeFeedback, followPointer }: CuteCursorProps) {
  const root = useRef<HTMLDivElement>(null);
  useLayoutEffect(
    () =>
      followPointer?.((p) => {
        if (root.current) root.current.style.transform = placement(p);
      }),
    [followPointer],
  );
  const size = strokeRow(activeWidthIndex).icon_size;
  const glyph = GLYPHS[activeTool] ?? GLYPHS.pen;
  const paint = cursorPaint(activeTool, activeColorIndex);
  return (
    <div id="cute_cursor" ref={root} style={{ transform: placement(mouseCoordinates) }}>
      <svg className="cute-cursor__defs" width={0} height={0} aria-hidden="true" focusable="false">
        <defs>
          <linearGradient id={CURSOR_GRADIENT_ID} gradientTransform="rotate(350)">
            <stop offset="0%" stopColor="red" />
            <stop offset="20%" stopColor="orange" />
            <stop offset="40%" stopColor="yellow" />
            <stop offset="60%" stopColor="lime" />
            <stop offset="70%" stopColor="aqua" />
            <stop offset="90%" stopColor="blue" />
          </linearGradient>
        </defs>
      </svg>
      <svg className="cute-cursor__icon" data-tool={activeTool} width={size} height={size} viewBox="-16 -16 544 544" aria-hidden="true">
        <path d={glyph} fill={paint.fill} fillRule="evenodd" stroke={paint.stroke} strokeWidth={paint.strokeWidth} strokeLinejoin="round" paintOrder="stroke" />
      </svg>
      {sizeFeedback?.label && (
        <span className="cute-cursor__size-badge" aria-live="polite">
          {sizeFeedback.label}
        </span>
      )}
    </div>
  );
}

export default CuteCursor;
