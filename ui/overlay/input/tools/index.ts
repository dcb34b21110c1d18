import type { Tool } from '../../figures';
import { eraserTool } from './eraser';
import { freehandTool, shapeTool } from './figure';
import { laserTool } from './laser';
import { selectTool } from './select';
import { textTool } from './text';
import type { ToolHandler } from './tool';

export type { PointerHost, PressInfo, ToolHandler } from './tool';

export const TOOL_HANDLERS: Readonly<Record<Tool, ToolHandler>> = {
  select: selectTool,
  pen: freehandTool('pen'),
  highlighter: freehandTool('highlighter'),
  line: shapeTool('line'),
  arrow: shapeTool('arrow'),
  rectangle: shapeTool('rectangle'),
  oval: shapeTool('oval'),
  text: textTool,
  laser: laserTool,
  eraser: eraserTool,
};
