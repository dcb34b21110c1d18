// The frames the submenus open in: a popover beside its item, with an arrow
// pointing at it, and the stroke submenu beside the vertical bar or the wheel.
import type { CSSProperties, ReactNode, Ref } from 'react';
import { StrokeWidthIcon } from '../../../shared/icons/ToolbarIcons';
import type { PopoverKind } from '../catalogue';
import type { PopoverHandlers } from './useSubmenus';
import type { SubmenuPosition } from './placement';
import { RangeSlider } from './controls';

export interface ToolbarSubmenuProps {
  kind: PopoverKind;
  phase: 'is-open' | 'is-closing';
  position?: SubmenuPosition;
  handlers: PopoverHandlers;
  elementRef?: Ref<HTMLDivElement>;
  children: ReactNode;
}

function positionStyle(position: SubmenuPosition | undefined): CSSProperties {
  const style: Record<string, string> = {};
  if (!position) return style;
  if (position.left !== undefined) style.left = `${position.left}px`;
  if (position.top !== undefined) style.top = `${position.top}px`;
  if (position.arrowOffset !== undefined) style['--arrow-offset'] = `${position.arrowOffset}px`;
  if (position.arcRadius !== undefined) style['--wheel-arc-radius'] = position.arcRadius;
  return style as CSSProperties;
}

export function ToolbarSubmenu({ kind, phase, position, handlers, elementRef, children }: ToolbarSubmenuProps) {
  return (
    <div
      ref={elementRef}
      className={`toolbar__submenu toolbar__submenu--popover toolbar__submenu--${kind} ${phase}`}
      style={positionStyle(position)}
      onMouseEnter={handlers.onMouseEnter}
      onMouseLeave={handlers.onMouseLeave}
      onFocus={handlers.onFocus}
      onBlur={handlers.onBlur}
    >
      <span className="toolbar__submenu-arrow" aria-hidden="true" />
      <div className="toolbar__submenu-content">{children}</div>
    </div>
  );
}

export interface StrokeSubmenuProps {
  phase: 'is-open' | 'is-closing';
  top: number;
  width: number;
  maxStrokeWidth: number;
  fill: number;
  title: string;
  onChange(width: number): void;
}

export function StrokeSubmenu({ phase, top, width, maxStrokeWidth, fill, title, onChange }: StrokeSubmenuProps) {
  return (
    <div className={`toolbar__submenu toolbar__submenu--stroke ${phase}`} style={{ top: `${top}px` }} title={title}>
      <div className="toolbar__submenu-content">
        <StrokeWidthIcon size={18} className="toolbar__submenu-icon" />
        <RangeSlider className="toolbar__submenu-slider toolbar__stroke-submenu-slider" min={1} max={maxStrokeWidth} value={width} fill={fill} onChange={onChange} />
        <span className="toolbar__submenu-label toolbar__stroke-submenu-value">{width}px</span>
      </div>
    </div>
  );
}
