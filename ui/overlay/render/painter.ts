import type { ActiveFigureInfo, EraserFigure, Figure, LaserFigure } from '../figures';
import { figureBox, liveStrokeBox, unionBox, type Box } from './bounds';
import type { OnHue } from './gradients';
import { isOutlineCacheEnabled } from './outlineCache';
import { SettledLayer, hasLook, lookOf, paletteKey } from './layer';
import { redrawCanvas, renderFigure, renderLiveStrokes } from './redraw';

export interface Scene {
  figures: readonly Figure[];
  lasers: readonly LaserFigure[];
  trails: readonly EraserFigure[];
  selection: ActiveFigureInfo | null | undefined;
  /** The figure being drawn; it grows in place wherever it lies in the z-order. */
  drawingId?: number | null;
}

export interface PainterWindow {
  innerWidth: number;
  innerHeight: number;
  devicePixelRatio?: number;
  requestAnimationFrame(callback: FrameRequestCallback): number;
  cancelAnimationFrame(handle: number): void;
}

// Above this share of the canvas a changed region is simply drawn whole.
const PARTIAL_LIMIT = 0.5;

/** A live figure as the last frame drew it on the canvas. */
interface DrawnLive {
  figure: Figure;
  points: Figure['points'];
  look: unknown[];
  selected: boolean;
  box: Box | null;
  /** It has settled since, and the canvas shows it as the layer now does. */
  settledAsDrawn: boolean;
}

/**
 * Owns the drawing canvas: device-pixel sizing, at most one redraw per
 * animation frame, and the settled layer that keeps a long drawing from
 * being painted again on every pointer move.
 *
 * A frame redraws only the region that can have changed: where the live
 * figures (the one being drawn, the selected one and all above them, lasers
 * and eraser trails) are now and where they were in the last frame. The web
 * engine then updates and composites only that region, which keeps drawing
 * fluent where the screen is composed without a GPU. A canvas with nothing
 * to show holds no bitmap, and the settled layer exists only while figures
 * have settled.
 */
export class CanvasPainter {
  private readonly ctx: CanvasRenderingContext2D;
  private scene: Scene = { figures: [], lasers: [], trails: [], selection: null };
  private frame = 0;
  private layer: SettledLayer | null = null;
  /** The device size the canvas has while it shows something. */
  private width: number;
  private height: number;
  /** The live figures the last frame drew, and where it drew lasers and trails, in CSS pixels. */
  private drawnLive: DrawnLive[] = [];
  private drawnStrokes: Box | null = null;
  /** The next paint redraws the whole canvas. */
  private whole = true;
  /** New lists came since the last paint: the settled layer is checked against them. */
  private newScene = true;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly onHue: OnHue,
    private readonly win: PainterWindow = window,
  ) {
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('no 2D context for the drawing canvas');
    this.ctx = ctx;
    this.width = canvas.width;
    this.height = canvas.height;
    // A canvas that happens to have the device size already is never resized,
    // and would otherwise draw unscaled.
    this.applyScale();
  }

  /** Takes the latest lists; the canvas shows them from the next frame on. */
  setScene(scene: Scene): void {
    this.scene = scene;
    this.newScene = true;
    this.schedule();
  }

  /**
   * The live figures of the lists last given (the one being drawn, the
   * selected one and all above them) changed in place, and nothing else did:
   * the next frame draws them again without looking through the settled
   * ones, so a pointer move costs the same however long the drawing is.
   */
  redrawLive(): void {
    this.schedule();
  }

  /** Sizes the canvas to the window in device pixels; a changed size redraws at once. */
  resize(): boolean {
    const r = this.win.devicePixelRatio || 1;
    const width = Math.floor(this.win.innerWidth * r);
    const height = Math.floor(this.win.innerHeight * r);
    if (this.width === width && this.height === height) return false;
    this.width = width;
    this.height = height;
    this.canvas.style.width = `${this.win.innerWidth}px`;
    this.canvas.style.height = `${this.win.innerHeight}px`;
    this.layer = null;
    this.whole = true;
    this.paintNow();
    return true;
  }

  /** Something the layer cannot see changed (a font finished loading, say). */
  invalidate(): void {
    this.layer = null;
    this.whole = true;
    this.setScene(this.scene);
  }

  private schedule(): void {
    if (this.frame !== 0) return;
    this.frame = this.win.requestAnimationFrame(() => {
      this.frame = 0;
      this.paint();
    });
  }

  /** Paints now what the next frame would have painted; nothing when no frame is due. */
  paintPending(): void {
    if (this.frame !== 0) this.paintNow();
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

  private applyScale(): void {
    const r = this.win.devicePixelRatio || 1;
    this.ctx.setTransform(r, 0, 0, r, 0, 0);
  }

  /** Gives the canvas its bitmap (which starts clear) at the device size. */
  private allocate(): void {
    this.canvas.width = this.width;
    this.canvas.height = this.height;
    this.applyScale();
    this.whole = true;
  }

  private paint(): void {
    let hue: number | undefined;
    const report: OnHue = (h) => {
      hue = h;
    };
    const { figures, lasers, trails, selection } = this.scene;
    if (figures.length === 0 && lasers.length === 0 && trails.length === 0) {
      this.release();
      return;
    }
    if (this.canvas.width !== this.width || this.canvas.height !== this.height) this.allocate();
    if (isOutlineCacheEnabled()) this.paintLayered(report);
    else {
      redrawCanvas(this.ctx, figures, lasers, trails, selection, report);
      this.layer = null;
      this.whole = true;
    }
    if (hue !== undefined) this.onHue(hue);
  }

  /** Nothing to show: no bitmap and no layer, until something is drawn again. */
  private release(): void {
    this.layer = null;
    this.drawnLive = [];
    this.drawnStrokes = null;
    this.whole = true;
    if (this.canvas.width !== 0 || this.canvas.height !== 0) {
      this.canvas.width = 0;
      this.canvas.height = 0;
    }
  }

  private paintLayered(report: OnHue): void {
    const { figures, lasers, trails, selection, drawingId } = this.scene;
    const ctx = this.ctx;
    const newScene = this.newScene;
    this.newScene = false;
    let whole = this.whole;
    this.whole = false;
    // The top figure is the one being drawn, or the last one drawn; a figure
    // can land above the one being drawn (a text the editor commits when the
    // press closes it), which then still grows. The selected figure carries
    // its marks between itself and the figures above it. All of them stay
    // live.
    let settled = Math.max(figures.length - 1, 0);
    for (const id of [selection?.id, drawingId]) {
      if (id === undefined || id === null) continue;
      // Looked for from the top, where they nearly always lie: a frame of a
      // stroke must not walk a long drawing.
      for (let index = figures.length - 1; index >= 0; index--) {
        if (figures[index].id !== id) continue;
        settled = Math.min(settled, index);
        break;
      }
    }

    let changed: Box | null = null;
    const palette = paletteKey();
    if (settled === 0) {
      if (this.layer) whole = true;
      this.layer = null;
    } else {
      if (!this.layer || !this.layer.matches(this.canvas.width, this.canvas.height)) {
        this.layer = new SettledLayer(this.canvas.width, this.canvas.height, ctx.getTransform());
        this.layer.clear(palette);
        whole = true;
      }
      const layer = this.layer;
      // Settled figures change only with new lists (an edit in place is
      // handed on as a new list) or with the palette.
      const recheck = newScene || !layer.hasPalette(palette);
      if ((recheck && layer.validPrefix(figures, palette) < layer.size) || layer.size > settled) {
        layer.clear(palette);
        whole = true;
      }
      const layerReport: OnHue = (h) => {
        layer.hue = h;
      };
      for (let i = layer.size; i < settled; i++) {
        renderFigure(layer.ctx, figures[i], false, layerReport);
        layer.append(figures[i]);
        // A figure the last frame drew live, unselected and as it is now,
        // already shows on the canvas as the layer has it: its region is
        // not drawn again. A new stroke far from the last one so redraws
        // only itself, not the box spanning both.
        if (!this.settleAsDrawn(figures[i])) changed = unionBox(changed, figureBox(figures[i]));
      }
    }
    const layer = this.layer;
    const first = layer?.size ?? 0;

    let shown = this.drawnStrokes;
    for (const drawn of this.drawnLive) if (!drawn.settledAsDrawn) shown = unionBox(shown, drawn.box);
    const selectedId = selection?.id;
    const drawnLive: DrawnLive[] = [];
    let live: Box | null = null;
    for (let i = first; i < figures.length; i++) {
      const f = figures[i];
      const box = figureBox(f);
      live = unionBox(live, box);
      drawnLive.push({ figure: f, points: f.points, look: lookOf(f), selected: f.id === selectedId, box, settledAsDrawn: false });
    }
    let strokes: Box | null = null;
    for (const stroke of lasers) strokes = unionBox(strokes, liveStrokeBox(stroke));
    for (const stroke of trails) strokes = unionBox(strokes, liveStrokeBox(stroke));
    live = unionBox(live, strokes);
    const region = whole ? null : this.deviceRegion(unionBox(unionBox(changed, shown), live));
    this.drawnLive = drawnLive;
    this.drawnStrokes = strokes;
    if (!live && region && (region[2] === 0 || region[3] === 0)) {
      // Nothing on the canvas changed; the hue is what it was.
      if (layer && layer.size > 0 && layer.hue !== undefined) report(layer.hue);
      return;
    }

    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    const [x, y, w, h] = region ?? [0, 0, this.canvas.width, this.canvas.height];
    if (region) {
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    }
    ctx.clearRect(x, y, w, h);
    if (layer && layer.size > 0) {
      ctx.drawImage(layer.canvas, x, y, w, h, x, y, w, h);
      if (layer.hue !== undefined) report(layer.hue);
    }
    ctx.restore();

    // Live figures are drawn whole, clipped to the region; the region holds
    // all of them.
    if (region) {
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
      this.applyScale();
    }
    for (let i = first; i < figures.length; i++) renderFigure(ctx, figures[i], figures[i].id === selectedId, report);
    renderLiveStrokes(ctx, lasers, trails, report);
    if (region) ctx.restore();
  }

  /** Whether the last frame drew `f` live, unselected, as it is now; marks it so. */
  private settleAsDrawn(f: Figure): boolean {
    const drawn = this.drawnLive.find((d) => d.figure === f);
    if (!drawn || drawn.selected || drawn.points !== f.points || !hasLook(f, drawn.look)) return false;
    drawn.settledAsDrawn = true;
    return true;
  }

  /**
   * The box in whole device pixels, within the canvas: [x, y, width, height];
   * null when the region is most of the canvas anyway.
   */
  private deviceRegion(box: Box | null): [number, number, number, number] | null {
    const r = this.win.devicePixelRatio || 1;
    if (!box) return [0, 0, 0, 0];
    const x0 = Math.max(0, Math.floor(box.x0 * r));
    const y0 = Math.max(0, Math.floor(box.y0 * r));
    const x1 = Math.min(this.canvas.width, Math.ceil(box.x1 * r));
    const y1 = Math.min(this.canvas.height, Math.ceil(box.y1 * r));
    if (!(x1 > x0 && y1 > y0)) return [0, 0, 0, 0];
    if ((x1 - x0) * (y1 - y0) > PARTIAL_LIMIT * this.canvas.width * this.canvas.height) return null;
    return [x0, y0, x1 - x0, y1 - y0];
  }
}
