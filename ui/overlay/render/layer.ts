import { PALETTE } from '../../shared/palette';
import type { Figure } from '../figures';

// What a settled figure's look depends on, besides its identity. Figures are
// edited in place (moves, nudges, colour and width changes), so the layer
// compares these on every frame; style changes that replace the record are
// caught by identity. Kept as a flat list so the per-frame check allocates
// nothing.
const LOOK_FIELDS = 21;

function writeLook(f: Figure, out: unknown[], at: number): void {
  const p = f.points;
  const n = p.length;
  const first = p[0];
  const mid = p[n >> 1];
  const last = p[n - 1];
  out[at] = n;
  out[at + 1] = first?.[0];
  out[at + 2] = first?.[1];
  out[at + 3] = mid?.[0];
  out[at + 4] = mid?.[1];
  out[at + 5] = last?.[0];
  out[at + 6] = last?.[1];
  out[at + 7] = f.colorIndex;
  out[at + 8] = f.color;
  out[at + 9] = f.highlighterColor;
  out[at + 10] = f.widthIndex;
  out[at + 11] = f.strokeWidth;
  out[at + 12] = f.rainbowColorDeg;
  out[at + 13] = f.rainbowSpeed;
  out[at + 14] = f.lineStyle;
  out[at + 15] = f.scale;
  out[at + 16] = f.width;
  out[at + 17] = f.height;
  out[at + 18] = f.text;
  out[at + 19] = f.fontSize;
  out[at + 20] = f.fontFamily;
}

const probe: unknown[] = new Array(LOOK_FIELDS);

function sameLook(f: Figure, looks: readonly unknown[], at: number): boolean {
  writeLook(f, probe, 0);
  for (let k = 0; k < LOOK_FIELDS; k++) if (!Object.is(probe[k], looks[at + k])) return false;
  return true;
}

/** A figure's look now, to be compared with `hasLook` later. */
export function lookOf(f: Figure): unknown[] {
  const look: unknown[] = new Array(LOOK_FIELDS);
  writeLook(f, look, 0);
  return look;
}

export function hasLook(f: Figure, look: readonly unknown[]): boolean {
  return sameLook(f, look, 0);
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
  private looks: unknown[] = [];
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

  hasPalette(palette: string): boolean {
    return this.palette === palette;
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
      if (f !== this.figures[i] || f.points !== this.points[i] || !sameLook(f, this.looks, i * LOOK_FIELDS)) return i;
    }
    return n;
  }

  clear(palette: string): void {
    this.ctx.save();
    this.ctx.setTransform(1, 0, 0, 1, 0, 0);
    this.ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    this.ctx.restore();
    this.figures = [];
    this.looks = [];
    this.points = [];
    this.hue = undefined;
    this.palette = palette;
  }

  append(figure: Figure): void {
    writeLook(figure, this.looks, this.figures.length * LOOK_FIELDS);
    this.figures.push(figure);
    this.points.push(figure.points);
  }
}
