// What every layout reads: the App's props plus what follows from them
// (visible items, tooltips, the stroke values) and the toolbar's own
// operations. Built once per render by the Toolbar.
import type { MouseEvent as ReactMouseEvent } from 'react';
import type { Translate } from '../../i18n';
import { PALETTE } from '../../shared/palette';
import { COLOR_ITEM_KEYS, DRAWING_TOOLS, PALETTE_SIZE, POINTER_TOOLS, STROKE_ITEM_KEY, TOOLBAR_TOOLS, anchorOfTool, type ToolbarTool } from './catalogue';
import { colorTooltip, isItemEnabled, itemShortcut, itemTooltip, toolbarGroups, type ToolbarGroups } from './items';
import { activePreset, currentStrokeWidth, effectiveMaxStrokeWidth, shownPresets, strokeFillPercent } from './stroke';
import type { Submenus, TriggerHandlers } from './submenus/useSubmenus';
import type { ToolbarProps } from './types';

export interface ToolbarView {
  props: ToolbarProps;
  t: Translate;
  fluent: boolean;
  groups: ToolbarGroups;
  drawingTools: ToolbarTool[];
  pointerTools: ToolbarTool[];
  tools: ToolbarTool[];
  colors: number[];
  width: number;
  maxStrokeWidth: number;
  strokeFill: number;
  presets: number[];
  activePreset: number | null;
  strokeTooltip: string;
  toolTooltip(tool: ToolbarTool): string;
  toolShortcut(tool: ToolbarTool): string;
  colorTooltip(index: number): string;
  swatchColor(index: number): string;
  chooseTool(id: string): void;
  chooseWidth(width: number): void;
  trigger(tool: ToolbarTool): Partial<TriggerHandlers>;
  rainbowTrigger: TriggerHandlers;
  submenus: Submenus;
  startDrag(event: ReactMouseEvent): void;
  justDragged(): boolean;
  toggleStroke(button: HTMLElement): void;
}

export interface ViewInput {
  props: ToolbarProps;
  t: Translate;
  fluent: boolean;
  submenus: Submenus;
  startDrag(event: ReactMouseEvent): void;
  justDragged(): boolean;
  toggleStroke(button: HTMLElement): void;
}

export function swatchColorOf(customColors: Record<string, string> | null | undefined, index: number): string {
  const custom = customColors?.[String(index)];
  return typeof custom === 'string' && custom !== '' ? custom : (PALETTE[index]?.color ?? '');
}

export function buildView({ props, t, fluent, submenus, startDrag, justDragged, toggleStroke }: ViewInput): ToolbarView {
  const items = props.toolbarItems ?? {};
  const visible = (tool: ToolbarTool) => isItemEnabled(items, tool.itemKey);
  const width = currentStrokeWidth(props.customWidth, props.activeWidthIndex);
  const maxStrokeWidth = effectiveMaxStrokeWidth(props.maxStrokeWidth);
  const presets = shownPresets(maxStrokeWidth);

  const chooseTool = (id: string) => {
    if (id !== props.activeTool) submenus.closeAll();
    props.handleChangeTool(id);
  };

  return {
    props,
    t,
    fluent,
    groups: toolbarGroups(items),
    drawingTools: DRAWING_TOOLS.filter(visible),
    pointerTools: POINTER_TOOLS.filter(visible),
    tools: TOOLBAR_TOOLS.filter(visible),
    colors: Array.from({ length: PALETTE_SIZE }, (_, i) => i).filter((i) => isItemEnabled(items, COLOR_ITEM_KEYS[i])),
    width,
    maxStrokeWidth,
    strokeFill: strokeFillPercent(width, maxStrokeWidth),
    presets,
    activePreset: activePreset(width, presets),
    strokeTooltip: itemTooltip(`${t('settings.strokesSection')} (${width}px)`, items, STROKE_ITEM_KEY),
    toolTooltip: (tool) => itemTooltip(t(tool.labelKey), items, tool.itemKey),
    toolShortcut: (tool) => itemShortcut(items, tool.itemKey),
    colorTooltip: (index) => colorTooltip(index, items, t),
    swatchColor: (index) => swatchColorOf(props.customColors, index),
    chooseTool,
    // The text tool has no width: moving a width control switches to the pen first.
    chooseWidth(value) {
      if (props.activeTool === 'text') chooseTool('pen');
      props.handleChangeCustomWidth(Math.round(value));
    },
    trigger(tool) {
      const anchor = anchorOfTool(tool);
      return tool.submenuKey && anchor ? submenus.trigger(tool.submenuKey, anchor) : {};
    },
    rainbowTrigger: submenus.trigger('rainbow', 'rainbow'),
    submenus,
    startDrag,
    justDragged,
    toggleStroke,
  };
}
