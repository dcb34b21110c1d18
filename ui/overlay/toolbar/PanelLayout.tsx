// The panel: a card with the actions in its header and sections for the
// tools, the colours and the stroke width; it folds up to its header.
import { StrokeWidthIcon } from '../../shared/icons/ToolbarIcons';
import { ActionButton, ColorSwatch, DragGrip } from './controls';
import { RAINBOW_INDEX, anchorOfTool } from './catalogue';
import { ActionGlyph, ToolGlyph } from './icons';
import { presetBarHeight } from './stroke';
import { RangeSlider } from './submenus/controls';
import type { ToolbarView } from './view';

export interface PanelLayoutProps {
  view: ToolbarView;
  collapsed: boolean;
  onToggleCollapsed(): void;
}

export function PanelLayout({ view, collapsed, onToggleCollapsed }: PanelLayoutProps) {
  const { props, t, groups } = view;
  return (
    <div className="toolbar__panel">
      <div
        className="toolbar__panel-header"
        onMouseDown={(event) => {
          if (!(event.target as Element).closest('.toolbar__panel-actions')) view.startDrag(event);
        }}
      >
        <div className="toolbar__brand">
          <DragGrip label={t('settings.toolbarBrand.grip')} />
        </div>
        <div className="toolbar__panel-actions">
          <ActionButton action="undo" size={16} className="toolbar__panel-action-btn" title={t('tool.undo')} disabled={!props.canUndo} onClick={props.handleUndo} />
          <ActionButton action="redo" size={16} className="toolbar__panel-action-btn" title={t('tool.redo')} disabled={!props.canRedo} onClick={props.handleRedo} />
          <ActionButton action="clear" size={16} className="toolbar__panel-action-btn" title={t('tool.clear')} onClick={props.handleReset} />
          <ActionButton action="whiteboard" size={16} className="toolbar__panel-action-btn" title={t('tool.whiteboard')} active={props.showWhiteboard} onClick={props.handleToggleWhiteboard} />
          <ActionButton action="screenshot" size={16} className="toolbar__panel-action-btn" title={t('tool.screenshot')} onClick={props.invokeScreenshot} />
          <ActionButton action="settings" size={16} className="toolbar__panel-action-btn" title={t('tool.settings')} onClick={props.invokeOpenSettings} />
          <ActionButton action="close" size={16} className="toolbar__panel-action-btn" title={t('tool.close')} onClick={props.handleCloseToolBar} />
        </div>
      </div>

      {!collapsed && groups.panelTools && (
        <section className="toolbar__panel-section">
          <h3 className="toolbar__panel-section-title">{t('settings.toolsSection')}</h3>
          <div className="toolbar__panel-tools-grid">
            {view.tools.map((tool) => {
              const active = props.activeTool === tool.id;
              const shortcut = view.toolShortcut(tool);
              const title = view.toolTooltip(tool);
              return (
                <button
                  key={tool.id}
                  type="button"
                  className={active ? 'toolbar__panel-tool-tile active' : 'toolbar__panel-tool-tile'}
                  title={title}
                  aria-label={title}
                  aria-pressed={active}
                  data-submenu-anchor={anchorOfTool(tool) ?? undefined}
                  onClick={() => view.chooseTool(tool.id)}
                  {...view.trigger(tool)}
                >
                  {shortcut && <span className="toolbar__panel-shortcut">{shortcut}</span>}
                  {tool.submenuKey && <span className="config-indicator" aria-hidden="true" />}
                  <span className="toolbar__panel-tool-icon">
                    <ToolGlyph tool={tool.id} size={18} />
                  </span>
                  <span className="toolbar__panel-tool-label">{t(tool.labelKey)}</span>
                </button>
              );
            })}
          </div>
        </section>
      )}

      {!collapsed && groups.colors && (
        <section className="toolbar__panel-section">
          <h3 className="toolbar__panel-section-title">{t('settings.colorsSection')}</h3>
          <ul className="toolbar__panel-colors">
            {view.colors.map((index) => (
              <li key={index} className={props.activeColorIndex === index ? 'toolbar__panel-color-item active' : 'toolbar__panel-color-item'}>
                <PanelSwatch view={view} index={index} rainbowSize={26} />
              </li>
            ))}
          </ul>
        </section>
      )}

      {!collapsed && groups.stroke && (
        <section className="toolbar__panel-section toolbar__panel-section--strokes">
          <div className="toolbar__panel-section-header">
            <h3 className="toolbar__panel-section-title">{t('settings.strokesSection')}</h3>
            <span className="toolbar__panel-stroke-value" title={view.strokeTooltip}>
              <StrokeWidthIcon size={14} />
              {view.width}px
            </span>
          </div>
          {view.presets.length > 0 && (
            <div className="toolbar__panel-stroke-presets">
              {view.presets.map((preset) => (
                <button
                  key={preset}
                  type="button"
                  className={preset === view.activePreset ? 'toolbar__panel-stroke-btn active' : 'toolbar__panel-stroke-btn'}
                  title={`${preset}px`}
                  aria-label={`${preset}px`}
                  onClick={() => view.chooseWidth(preset)}
                >
                  <span className="toolbar__panel-stroke-bar" style={{ height: `${presetBarHeight(preset)}px` }} />
                </button>
              ))}
            </div>
          )}
          <RangeSlider className="toolbar__panel-stroke-slider" min={1} max={view.maxStrokeWidth} value={view.width} fill={view.strokeFill} title={view.strokeTooltip} onChange={view.chooseWidth} />
        </section>
      )}

      <button type="button" className="toolbar__panel-collapse-btn" onClick={onToggleCollapsed}>
        <ActionGlyph action={collapsed ? 'expand' : 'collapse'} size={16} />
        <span>{t(collapsed ? 'tool.expand' : 'tool.collapse')}</span>
      </button>
    </div>
  );
}

/** A swatch of the panel and the wheel's hub: a check mark on the active colour, a ring on white. */
export function PanelSwatch({ view, index, rainbowSize }: { view: ToolbarView; index: number; rainbowSize: number }) {
  const white = index !== RAINBOW_INDEX && view.swatchColor(index).toUpperCase() === '#FFFFFF';
  const active = view.props.activeColorIndex === index;
  return (
    <ColorSwatch view={view} index={index} rainbowSize={rainbowSize} className={white ? 'toolbar__color-picker is-white-swatch' : 'toolbar__color-picker'}>
      {active && index !== RAINBOW_INDEX && (
        <span className="toolbar__panel-color-check" aria-hidden="true">
          <ActionGlyph action="check" size={14} />
        </span>
      )}
    </ColorSwatch>
  );
}
