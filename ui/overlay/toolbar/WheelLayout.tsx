// The wheel: a disc with the tools on its ring and colours, stroke and
// actions in its hub; folded, a small disc showing the tool and colour.
import type { MouseEvent as ReactMouseEvent } from 'react';
import { StrokeWidthIcon } from '../../shared/icons/ToolbarIcons';
import { ActionButton, DragGrip } from './controls';
import { RAINBOW_INDEX, anchorOfTool, toolbarTool } from './catalogue';
import { ActionGlyph, ToolGlyph } from './icons';
import { wheelToolOffsets } from './layout';
import { PanelSwatch } from './PanelLayout';
import type { ToolbarView } from './view';

export const WHEEL_RAINBOW_DOT = 'conic-gradient(from 0deg, #ff4757, #ffa502, #2ed573, #1e90ff, #ff4757)';
const FALLBACK_DOT = '#10b981';

export function activeDotColor(view: ToolbarView): string {
  const index = view.props.activeColorIndex;
  if (index === RAINBOW_INDEX) return WHEEL_RAINBOW_DOT;
  return view.swatchColor(index) || FALLBACK_DOT;
}

const fromCentre = (offset: number) => (offset < 0 ? `calc(50% - ${-offset}px)` : `calc(50% + ${offset}px)`);

// Controls on the disc take their own presses; the bare disc and the hub's
// top strip move the wheel.
function pressStartsDrag(target: Element): boolean {
  if (target.closest('.toolbar__wheel-tool, .toolbar__wheel-outer-actions')) return false;
  return !target.closest('.toolbar__wheel-hub') || Boolean(target.closest('.toolbar__wheel-hub-top'));
}

export interface WheelLayoutProps {
  view: ToolbarView;
  collapsed: boolean;
  onExpand(): void;
  onCollapse(): void;
}

export function WheelLayout({ view, collapsed, onExpand, onCollapse }: WheelLayoutProps) {
  const { props, t, groups } = view;

  if (collapsed) {
    const shown = toolbarTool(props.activeTool)?.id ?? 'pen';
    return (
      <div className="toolbar__wheel is-collapsed" onMouseDown={view.startDrag}>
        <button
          type="button"
          className="toolbar__wheel-expand-btn"
          title={t('tool.expand')}
          aria-label={t('tool.expand')}
          onClick={() => {
            if (view.justDragged()) return;
            onExpand();
          }}
        >
          <ToolGlyph tool={shown} size={20} />
          <span className="toolbar__wheel-active-dot" style={{ background: activeDotColor(view) }} />
        </button>
      </div>
    );
  }

  const offsets = wheelToolOffsets(view.tools.length);
  const dragTitle = t('tool.drag');
  return (
    <div
      className="toolbar__wheel"
      onMouseDown={(event: ReactMouseEvent) => {
        if (pressStartsDrag(event.target as Element)) view.startDrag(event);
      }}
    >
      <div className="toolbar__wheel-outer-actions">
        <ActionButton action="settings" size={16} className="toolbar__wheel-outer-btn toolbar__wheel-outer-btn--settings" title={t('tool.settings')} onClick={props.invokeOpenSettings} />
        <ActionButton action="close" size={16} className="toolbar__wheel-outer-btn toolbar__wheel-outer-btn--close" title={t('tool.close')} onClick={props.handleCloseToolBar} />
      </div>
      <div className="toolbar__wheel-ring">
        {view.tools.map((tool, k) => {
          const active = props.activeTool === tool.id;
          const title = view.toolTooltip(tool);
          return (
            <button
              key={tool.id}
              type="button"
              className={active ? 'toolbar__wheel-tool active' : 'toolbar__wheel-tool'}
              style={{ left: fromCentre(offsets[k].x), top: fromCentre(offsets[k].y) }}
              title={title}
              aria-label={title}
              aria-pressed={active}
              data-submenu-anchor={anchorOfTool(tool) ?? undefined}
              onClick={() => view.chooseTool(tool.id)}
              {...view.trigger(tool)}
            >
              <ToolGlyph tool={tool.id} size={18} />
              {tool.submenuKey && <span className="config-indicator" aria-hidden="true" />}
            </button>
          );
        })}
      </div>
      <div className="toolbar__wheel-hub">
        <div className="toolbar__wheel-hub-top" title={dragTitle !== 'tool.drag' ? dragTitle : undefined}>
          <DragGrip label={t('settings.toolbarBrand.grip')} />
        </div>
        <div className="toolbar__wheel-hub-content">
          {groups.colors && (
            <ul className="toolbar__wheel-colors">
              {view.colors.map((index) => (
                <li key={index} className={props.activeColorIndex === index ? 'toolbar__wheel-color-item active' : 'toolbar__wheel-color-item'}>
                  <PanelSwatch view={view} index={index} rainbowSize={20} />
                </li>
              ))}
            </ul>
          )}
          {groups.stroke && (
            <button
              type="button"
              className={view.submenus.strokeOpen ? 'toolbar__wheel-stroke-btn active' : 'toolbar__wheel-stroke-btn'}
              title={view.strokeTooltip}
              aria-label={view.strokeTooltip}
              onClick={(event) => view.toggleStroke(event.currentTarget)}
            >
              <StrokeWidthIcon size={14} />
              <span>{view.width}px</span>
            </button>
          )}
          <div className="toolbar__wheel-actions">
            <ActionButton action="undo" size={14} className="toolbar__wheel-action-btn" title={t('tool.undo')} disabled={!props.canUndo} onClick={props.handleUndo} />
            <ActionButton action="redo" size={14} className="toolbar__wheel-action-btn" title={t('tool.redo')} disabled={!props.canRedo} onClick={props.handleRedo} />
            <ActionButton action="clear" size={14} className="toolbar__wheel-action-btn" title={t('tool.clear')} onClick={props.handleReset} />
            <ActionButton action="whiteboard" size={14} className="toolbar__wheel-action-btn" title={t('tool.whiteboard')} active={props.showWhiteboard} onClick={props.handleToggleWhiteboard} />
            <ActionButton action="screenshot" size={14} className="toolbar__wheel-action-btn" title={t('tool.screenshot')} onClick={props.invokeScreenshot} />
          </div>
        </div>
        <button type="button" className="toolbar__wheel-hub-bottom toolbar__wheel-collapse-btn" title={t('tool.collapse')} aria-label={t('tool.collapse')} onClick={onCollapse}>
          <ActionGlyph action="collapse" size={14} />
        </button>
      </div>
    </div>
  );
}
