// The glyph of each tool and action. The four tool glyphs whose shapes are
// fixed for us are our own; the others come from the general icon set.
import { Brush, Camera, Check, ChevronDown, ChevronUp, Circle, CircleX, Eraser, Highlighter, Presentation, Redo2, Settings, Square, Trash2, Type, Undo2 } from 'lucide-react';
import type { ReactElement } from 'react';
import { ArrowIcon, LaserIcon, LineIcon, SelectCursorIcon } from '../../shared/icons/ToolIcons';
import type { Tool } from '../figures';

const STROKE = 2;

/** A tool's glyph, about `size` px high. */
export function ToolGlyph({ tool, size = 18 }: { tool: Tool | string; size?: number }): ReactElement {
  switch (tool) {
    case 'select':
      return <SelectCursorIcon size={(size * 16) / 21} />;
    case 'highlighter':
      return <Highlighter size={size} strokeWidth={STROKE} aria-hidden="true" />;
    case 'line':
      return <LineIcon size={size} />;
    case 'arrow':
      return <ArrowIcon size={(size * 31) / 30} />;
    case 'rectangle':
      return <Square size={size} strokeWidth={STROKE} aria-hidden="true" />;
    case 'oval':
      return <Circle size={size} strokeWidth={STROKE} aria-hidden="true" />;
    case 'text':
      return <Type size={size} strokeWidth={STROKE} aria-hidden="true" />;
    case 'laser':
      return <LaserIcon size={(size * 122.88) / 99.81} />;
    case 'eraser':
      return <Eraser size={size} strokeWidth={STROKE} aria-hidden="true" />;
    case 'pen':
    default:
      return <Brush size={size} strokeWidth={STROKE} aria-hidden="true" />;
  }
}

export type ActionName = 'undo' | 'redo' | 'clear' | 'whiteboard' | 'screenshot' | 'settings' | 'close' | 'collapse' | 'expand' | 'check';

export function ActionGlyph({ action, size = 20 }: { action: ActionName; size?: number }): ReactElement {
  const props = { size, strokeWidth: STROKE, 'aria-hidden': true } as const;
  switch (action) {
    case 'undo':
      return <Undo2 {...props} />;
    case 'redo':
      return <Redo2 {...props} />;
    case 'clear':
      return <Trash2 {...props} />;
    case 'whiteboard':
      return <Presentation {...props} />;
    case 'screenshot':
      return <Camera {...props} />;
    case 'settings':
      return <Settings {...props} />;
    case 'close':
      return <CircleX {...props} />;
    case 'collapse':
      return <ChevronUp {...props} />;
    case 'expand':
      return <ChevronDown {...props} />;
    case 'check':
      return <Check {...props} strokeWidth={3} />;
  }
}
