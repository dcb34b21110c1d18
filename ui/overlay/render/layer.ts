import { PALETTE } from '../../shared/palette';
import type { Figure } from '../figures';

// What a settled figure's look depends on, besides its identity. Figures are
// edited in place (moves, nudges, colour and width changes), so the layer
// compares these on every frame; style changes that replace the record are
// caught by identity.
export function figureLookKey(f: Figure): string {
  const p = f.points;
  const n = p.length;
  const first = p[0];
  const mid = p[n >> 1];
  const last = p[n - 1];
  return [
    n, first?.[0], first?.[1], mid?.[0], mid?.[1], last?.[0], last?.[1],
    f.colorIndex, f.color, f.highlighterColor, f.widthIndex, f.strokeWidth, f.rainbowColorDeg, f.rainbowSpeed,
    f.lineStyle, f.scale, f.width, f.height, f.text, f.fontSize, f.fontFamily,
  ].join('|');
}

export function paletteKey(): string {
  return PALETTE.map((e) => e.color + e.highlighterColor + e.name).join('|');
}

/**
 * A bitmap of the bottom of the z-order: the figures that no longer change
 * while the user draws on top of them. Drawing stays exact because every
 * renderer sets all the state it uses, so a figure paints the same pixels on
 * the layer as it would on the canvas itself.
 */
export class SettledLayer {
  readonly canvas: HTMLCanvasElement;
  readonly ctx: CanvasRenderingContext2D;
  private figures: Figure[] = [];
  private keys: string[] = [];
  private points: unknown[] = [];
  private palette = '';
  /** The last hue a rainbow figure on the layer reported. */
  hue: number | undefined;

  constructor(width: number, height: number, transform: DOMMatrix) {
    this.canvas = document.createElement('canvas');
    this.canvas.width = width;
    this.canvas.height = height;
    const ctx = this.canvas.getContext('2d');
    if (!ctx) throw new Error('no 2D context for the settled layer');
    this.ctx = ctx;
    this.ctx.setTransform(transform);
  }

  get size(): number {
    return this.figures.length;
  }

  matches(width: number, height: number): boolean {
    return this.canvas.width === width && this.canvas.height === height;
  }

  /** How many of the layer's figures still stand unchanged at the bottom of `figures`. */
  validPrefix(figures: readonly Figure[], palette: string): number {
    if (palette !== this.palette) return 0;
    const n = Math.min(this.figures.length, figures.length);
    for (let i = 0; i < n; i++) {
      const f = figures[i];
      if (f !== this.figures[i] || f.points !== this.points[i] || figureLookKey(f) !== this.keys[i]) return i;
    }
    return n;
  }

  clear(palette: string): void {
    this.ctx.save();
    this.ctx.setTransform(1, 0, 0, 1, 0, 0);
    this.ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    this.ctx.restore();
    this.figures = [];
    this.keys = [];
    this.points = [];
    this.hue = undefined;
    this.palette = palette;
  }

  append(figure: Figure): void {
    this.figures.push(figure);
    this.keys.push(figureLookKey(figure));
    this.points.push(figure.points);
  }
}
