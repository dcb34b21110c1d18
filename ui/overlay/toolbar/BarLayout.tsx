// The horizontal and vertical bars: grip, colours, tools, laser and eraser,
// the stroke control and the actions, in one row or one column.
import { Fragment, type ReactNode } from 'react';
import { StrokeWidthIcon } from '../../shared/icons/ToolbarIcons';
import { ActionButton, ColorSwatch, DragGrip } from './controls';
import { anchorOfTool, type ToolbarTool } from './catalogue';
import { ToolGlyph } from './icons';
import { RangeSlider } from './submenus/controls';
import type { ToolbarView } from './view';

function ToolItem({ view, tool }: { view: ToolbarView; tool: ToolbarTool }) {
  const active = view.props.activeTool === tool.id;
  const title = view.toolTooltip(tool);
  return (
    <li className={active ? 'active' : undefined}>
      <button
        type="button"
        className="toolbar__tool"
        title={title}
        aria-label={title}
        aria-pressed={active}
        data-submenu-anchor={anchorOfTool(tool) ?? undefined}
        onClick={() => view.chooseTool(tool.id)}
        {...view.trigger(tool)}
      >
        <ToolGlyph tool={tool.id} size={18} />
        {view.fluent && <span className="toolbar__label">{view.t(tool.labelKey)}</span>}
        {tool.submenuKey && <span className="config-indicator" aria-hidden="true" />}
      </button>
    </li>
  );
}

export function BarLayout({ view, vertical }: { view: ToolbarView; vertical: boolean }) {
  const { props, t, groups } = view;
  const sections: Array<[string, ReactNode]> = [];

  if (groups.colors) {
    sections.push([
      'colors',
      <ul className="toolbar__items colors">
        {view.colors.map((index) => (
          <li key={index} className={props.activeColorIndex === index ? 'active' : undefined}>
            <ColorSwatch view={view} index={index} className="toolbar__color-picker" />
          </li>
        ))}
      </ul>,
    ]);
  }
  if (groups.tools) {
    sections.push([
      'tools',
      <ul className="toolbar__items tools">
        {view.drawingTools.map((tool) => (
          <ToolItem key={tool.id} view={view} tool={tool} />
        ))}
      </ul>,
    ]);
  }
  if (groups.pointerTools) {
    sections.push([
      'pointer-tools',
      <ul className="toolbar__items tools">
        {view.pointerTools.map((tool) => (
          <ToolItem key={tool.id} view={view} tool={tool} />
        ))}
      </ul>,
    ]);
  }
  if (groups.stroke) {
    sections.push([
      'stroke',
      <ul className="toolbar__items stroke-widths">
        {vertical ? (
          <li className={view.submenus.strokeOpen ? 'toolbar__stroke-compact-item active' : 'toolbar__stroke-compact-item'}>
            <button type="button" className="toolbar__stroke-compact" title={view.strokeTooltip} aria-label={view.strokeTooltip} onClick={(event) => view.toggleStroke(event.currentTarget)}>
              <StrokeWidthIcon size={16} />
              <span className="toolbar__stroke-compact-value">{view.width}</span>
            </button>
          </li>
        ) : (
          <li className="toolbar__stroke-slider-item">
            <div className="toolbar__stroke-slider" title={view.strokeTooltip}>
              <StrokeWidthIcon size={18} />
              <RangeSlider className="toolbar__stroke-slider-input" min={1} max={view.maxStrokeWidth} value={view.width} fill={view.strokeFill} onChange={view.chooseWidth} />
              <span className="toolbar__stroke-slider-value">{view.width}px</span>
            </div>
          </li>
        )}
      </ul>,
    ]);
  }

  return (
    <div className="toolbar__body">
      <div className="toolbar__brand" onMouseDown={view.startDrag}>
        <DragGrip label={t('settings.toolbarBrand.grip')} />
      </div>
      {sections.map(([key, section]) => (
        <Fragment key={key}>
          {section}
          <span className="separator" aria-hidden="true" />
        </Fragment>
      ))}
      <ul className="toolbar__items actions">
        <li>
          <ActionButton action="screenshot" className="toolbar__action" title={t('tool.screenshot')} onClick={props.invokeScreenshot} />
        </li>
        <li>
          <ActionButton action="settings" className="toolbar__action" title={t('tool.settings')} onClick={props.invokeOpenSettings} />
        </li>
        <li>
          <ActionButton action="close" className="toolbar__action" title={t('tool.close')} onClick={props.handleCloseToolBar} />
        </li>
      </ul>
    </div>
  );
}
