// The tool glyphs of the toolbar item rows: the four shared tool icons and
// outline drawings of our own for the other tools.
import type { ReactNode } from 'react';

import { ArrowIcon, LaserIcon, LineIcon, SelectCursorIcon } from '../../shared/icons/ToolIcons';

function Outline({ children }: { children: ReactNode }) {
  return (
    <svg width={16} height={16} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={1.8} aria-hidden="true">
      {children}
    </svg>
  );
}

const OUTLINES: Readonly<Record<string, ReactNode>> = {
  tool_pen: (
    <>
      <polygon points="6,18.5 9.2,17.8 18,9 15,6 6.2,14.8" strokeLinejoin="round" />
      <line x1={13.8} y1={7.2} x2={16.8} y2={10.2} />
    </>
  ),
  tool_highlighter: (
    <>
      <polygon points="8,16 14.8,9.2 18.8,13.2 12,20 8,20" strokeLinejoin="round" />
      <polyline points="13.8,8.2 16.8,5.2 20,8.4 17,11.4" strokeLinejoin="round" />
    </>
  ),
  tool_rectangle: <rect x={5} y={7} width={14} height={10} rx={2} />,
  tool_oval: <ellipse cx={12} cy={12} rx={7} ry={5.5} />,
  tool_text: (
    <>
      <line x1={6} y1={7} x2={18} y2={7} strokeLinecap="round" />
      <line x1={12} y1={7} x2={12} y2={18} strokeLinecap="round" />
    </>
  ),
  tool_eraser: (
    <>
      <path
        d="M8.4 17.5 4.6 13.7a1.6 1.6 0 0 1 0-2.3l7.1-7.1a1.6 1.6 0 0 1 2.3 0l4.6 4.6a1.6 1.6 0 0 1 0 2.3l-6.8 6.3Z"
        strokeLinejoin="round"
      />
      <line x1={8.2} y1={8} x2={14.6} y2={14.4} />
      <line x1={10} y1={17.5} x2={18.5} y2={17.5} strokeLinecap="round" />
    </>
  ),
};

export function ToolIcon({ tool }: { tool: string }) {
  switch (tool) {
    case 'tool_select':
      return <SelectCursorIcon size={16} />;
    case 'tool_line':
      return <LineIcon size={16} />;
    case 'tool_arrow':
      return <ArrowIcon size={16} />;
    case 'tool_laser':
      return <LaserIcon size={16} />;
    default:
      return Object.prototype.hasOwnProperty.call(OUTLINES, tool) ? <Outline>{OUTLINES[tool]}</Outline> : null;
  }
}
