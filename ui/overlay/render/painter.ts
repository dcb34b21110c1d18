import type { ActiveFigureInfo, EraserFigure, Figure, LaserFigure } from '../figures';
import type { OnHue } from './gradients';
import { isOutlineCacheEnabled } from './outlineCache';
import { SettledLayer, paletteKey } from './layer';
import { clearCanvas, redrawCanvas, renderFigure, renderLiveStrokes } from './redraw';

export interface Scene {
  figures: readonly Figure[];
  lasers: readonly LaserFigure[];
  trails: readonly EraserFigure[];
  selection: ActiveFigureInfo | null | undefined;
}

export interface PainterWindow {
  innerWidth: number;
  innerHeight: number;
  devicePixelRatio?: number;
  requestAnimationFrame(callback: FrameRequestCallback): number;
  cancelAnimationFrame(handle: number): void;
}

/**
 * Owns the drawing canvas: device-pixel sizing, at most one redraw per
 * animation frame, and the settled layer that keeps a long drawing from
 * being painted again on every pointer move.
 */
export class CanvasPainter {
  private readonly ctx: CanvasRenderingContext2D;
  private scene: Scene = { figures: [], lasers: [], trails: [], selection: null };
  private frame = 0;
  private layer: SettledLayer | null = null;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly onHue: OnHue,
    private readonly win: PainterWindow = window,
  ) {
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('no 2D context for the drawing canvas');
    this.ctx = ctx;
    // A canvas that happens to have the device size already is never resized,
    // and would otherwise draw unscaled.
    const r = win.devicePixelRatio || 1;
    ctx.setTransform(r, 0, 0, r, 0, 0);
  }

  /** Takes the latest lists; the canvas shows them from the next frame on. */
  setScene(scene: Scene): void {
    this.scene = scene;
    if (this.frame === 0) {
      this.frame = this.win.requestAnimationFrame(() => {
        this.frame = 0;
        this.paint();
      });
    }
  }

  /** Sizes the canvas to the window in device pixels; a changed size redraws at once. */
  resize(): boolean {
    const r = this.win.devicePixelRatio || 1;
    const width = Math.floor(this.win.innerWidth * r);
    const height = Math.floor(this.win.innerHeight * r);
    if (this.canvas.width === width && this.canvas.height === height) return false;
    this.canvas.width = width;
    this.canvas.height = height;
    this.canvas.style.width = `${this.win.innerWidth}px`;
    this.canvas.style.height = `${this.win.innerHeight}px`;
    this.ctx.setTransform(1, 0, 0, 1, 0, 0);
    this.ctx.scale(r, r);
    this.layer = null;
    this.paintNow();
    return true;
  }

  /** Something the layer cannot see changed (a font finished loading, say). */
  invalidate(): void {
    this.layer = null;
    this.setScene(this.scene);
  }

  paintNow(): void {
    if (this.frame !== 0) {
      this.win.cancelAnimationFrame(this.frame);
      this.frame = 0;
    }
    this.paint();
  }

  dispose(): void {
    if (this.frame !== 0) this.win.cancelAnimationFrame(this.frame);
    this.frame = 0;
    this.layer = null;
  }

  private paint(): void {
    let hue: number | undefined;
    const report: OnHue = (h) => {
      hue = h;
    };
    const { figures, lasers, trails, selection } = this.scene;
    if (isOutlineCacheEnabled()) this.paintLayered(report);
    else redrawCanvas(this.ctx, figures, lasers, trails, selection, report);
    if (hue !== undefined) this.onHue(hue);
  }

  private paintLayered(report: OnHue): void {
    const { figures, lasers, trails, selection } = this.scene;
    const ctx = this.ctx;
    // The top figure is the one being drawn, and the selected figure carries
    // its marks between itself and the figures above it: both stay live.
    let settled = Math.max(figures.length - 1, 0);
    if (selection) {
      const selected = figures.findIndex((f) => f.id === selection.id);
      if (selected >= 0) settled = Math.min(settled, selected);
    }

    const palette = paletteKey();
    if (!this.layer || !this.layer.matches(this.canvas.width, this.canvas.height)) {
      this.layer = new SettledLayer(this.canvas.width, this.canvas.height, ctx.getTransform());
      this.layer.clear(palette);
    }
    const layer = this.layer;
    if (layer.validPrefix(figures, palette) < layer.size || layer.size > settled) layer.clear(palette);
    const layerReport: OnHue = (h) => {
      layer.hue = h;
    };
    for (let i = layer.size; i < settled; i++) {
      renderFigure(layer.ctx, figures[i], false, layerReport);
      layer.append(figures[i]);
    }

    clearCanvas(ctx);
    if (layer.size > 0) {
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.drawImage(layer.canvas, 0, 0);
      ctx.restore();
      if (layer.hue !== undefined) report(layer.hue);
    }
    const selectedId = selection?.id;
    for (let i = layer.size; i < figures.length; i++) renderFigure(ctx, figures[i], figures[i].id === selectedId, report);
    renderLiveStrokes(ctx, lasers, trails, report);
  }
}
