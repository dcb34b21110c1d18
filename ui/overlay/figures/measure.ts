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
 * A family name as a CSS string, for canvas font texts and inline styles:
 * a quote or a backslash in an installed family's name would otherwise make
 * the whole font text invalid, and the canvas would keep its previous font.
 */
export function quotedFontFamily(family: string): string {
  return `"${family.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/[\n\r\f]/g, ' ')}"`;
}

// Faces (or subsets of a face) that a text needs and the page has not got
// yet are asked for; the overlay measures its texts again when they arrive.
function requestMissingFaces(font: string, text: string): void {
  const fonts = typeof document === 'undefined' ? undefined : document.fonts;
  if (!fonts || typeof fonts.check !== 'function') return;
  const needed = text + LINE_SAMPLE;
  try {
    if (fonts.check(font, needed)) return;
    void fonts.load(font, needed).catch(() => undefined);
  } catch {
    // A font text the page cannot read is measured with the fallback.
  }
}

/**
 * [width, height] of a text block before scaling, measured with whatever face
 * the page has at the moment. A face still missing is asked for; the page
 * measures again when it has come (or waits first with
 * `measureTextFigureWhenReady`).
 */
export function measureTextFigure(text: string, widthIndex: number, options: MeasureOptions = {}): [number, number] {
  const [size, family] = fontOf(widthIndex, options);
  const ctx = scratchContext();
  const font = `${size}px ${quotedFontFamily(family)}`;
  ctx.font = font;
  requestMissingFaces(font, text);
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
    await document.fonts.load(`${size}px ${quotedFontFamily(family)}`, LINE_SAMPLE);
  } catch {
    // An unknown or broken face measures with the fallback; nothing better exists.
  }
}

export async function measureTextFigureWhenReady(text: string, widthIndex: number, options: MeasureOptions = {}): Promise<[number, number]> {
  const [size, family] = fontOf(widthIndex, options);
  await loadFigureFont(family, size);
  return measureTextFigure(text, widthIndex, options);
}
