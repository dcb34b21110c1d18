import { DEFAULT_FONT_FAMILY, strokeRow } from './constants';

export interface MeasureOptions {
  fontSize?: number;
  fontFamily?: string;
}

const LINE_SAMPLE = 'bpgyЯФ';

let scratch: CanvasRenderingContext2D | null = null;

function scratchContext(): CanvasRenderingContext2D {
  scratch ??= document.createElement('canvas').getContext('2d');
  if (!scratch) throw new Error('no 2D canvas context for text measuring');
  return scratch;
}

function fontOf(widthIndex: number, options: MeasureOptions): [size: number, family: string] {
  return [options.fontSize || strokeRow(widthIndex).font_size, options.fontFamily || DEFAULT_FONT_FAMILY];
}

/**
 * [width, height] of a text block before scaling. Measured with whatever face
 * the page has at the moment: call `loadFigureFont` first (or use
 * `measureTextFigureWhenReady`) so a fallback face never fixes the size.
 */
export function measureTextFigure(text: string, widthIndex: number, options: MeasureOptions = {}): [number, number] {
  const [size, family] = fontOf(widthIndex, options);
  const ctx = scratchContext();
  ctx.font = `${size}px "${family}"`;
  const lines = text.split('\n');
  let width = 0;
  for (const line of lines) width = Math.max(width, ctx.measureText(line).width);
  const sample = ctx.measureText(LINE_SAMPLE);
  const lineHeight = sample.actualBoundingBoxAscent + sample.actualBoundingBoxDescent + strokeRow(widthIndex).font_line_height_compensation;
  return [width, lines.length * lineHeight];
}

/**
 * Resolves once the face is ready (or known to be missing). A face declared
 * in the style sheet is only fetched when something asks for it.
 */
export async function loadFigureFont(family: string = DEFAULT_FONT_FAMILY, size = 42): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return;
  try {
    await document.fonts.load(`${size}px "${family}"`, LINE_SAMPLE);
  } catch {
    // An unknown or broken face measures with the fallback; nothing better exists.
  }
}

export async function measureTextFigureWhenReady(text: string, widthIndex: number, options: MeasureOptions = {}): Promise<[number, number]> {
  const [size, family] = fontOf(widthIndex, options);
  await loadFigureFont(family, size);
  return measureTextFigure(text, widthIndex, options);
}

// The default face is needed by the first text figure; asking for it now
// means it has usually arrived before anything is measured.
if (typeof document !== 'undefined' && document.fonts) void loadFigureFont();
