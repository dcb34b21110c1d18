// The standard whiteboard's look: its colour and the pattern drawn over it
// with CSS gradients, so it costs nothing to paint and scales with the window.
import type { CSSProperties } from 'react';

export const DEFAULT_WHITEBOARD_BACKGROUND = '#f5faff';
export const DEFAULT_WHITEBOARD_PATTERN = '#9d9d9d';

export function whiteboardStyle(patternStyle: string, background: string, pattern: string): CSSProperties {
  const B = background || DEFAULT_WHITEBOARD_BACKGROUND;
  const P = pattern || DEFAULT_WHITEBOARD_PATTERN;
  switch (patternStyle) {
    case 'grid':
      return {
        backgroundColor: B,
        backgroundImage: `repeating-linear-gradient(to right, transparent 0 15px, ${P} 15px 16px), repeating-linear-gradient(to bottom, transparent 0 15px, ${P} 15px 16px)`,
        backgroundSize: '16px 16px, 16px 16px',
      };
    case 'ruled':
      return {
        backgroundColor: B,
        backgroundImage: `repeating-linear-gradient(to bottom, transparent 0 31px, ${P} 31px 32px)`,
        backgroundSize: '100% 32px',
      };
    case 'none':
      return { backgroundColor: B, backgroundImage: 'none' };
    // "cross", and any name the board does not know: a dot in every square.
    default:
      return {
        backgroundColor: B,
        backgroundImage: `radial-gradient(${P} 0.8px, ${B} 0.8px)`,
        backgroundSize: '16px 16px',
      };
  }
}
