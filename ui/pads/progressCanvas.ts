// A sounding pad's live drawing on one canvas over the lower part of its cell: the level meter,
// the bar along the cell's foot and the playhead over the waveform. Drawn from the shared level
// reading each frame, it costs the page no style, layout or layer work, and a frame repaints
// one area of the window per pad; only the pixels that moved are touched.

import { CELL_METER_SEGMENTS, cellSegmentColor } from "./padMeter";

/** Where the waveform lies inside the cell (px): the playhead runs over it. */
export const WAVE_INSET = { x: 12, top: 32, bottom: 32 } as const;
/** Height of the progress bar at the cell's foot (px). */
export const BAR_HEIGHT = 2;
const BAR_COLOR = "#22c55e";
const PLAYHEAD_COLOR = "rgba(255, 255, 255, 0.8)";

/** The meter's row (px): inset from the cell's sides, its foot above the cell's, its height. */
export const METER_ROW = { inset: 8, gap: 2, bottom: 24, height: 6 } as const;
const METER_GLOW = 4;
const UNLIT_COLOR = "rgba(31, 45, 69, 0.6)";
const UNLIT_OPACITY = 0.4;

/** Each segment's colour and glow, worked out once rather than at every redraw of a level. */
const SEGMENT_PAINT = Array.from({ length: CELL_METER_SEGMENTS }, (_, t) => {
  const color = cellSegmentColor(t);
  return { color, glow: `${color}88` };
});

/** A segment's box in logical pixels, y counted up from the canvas's foot. */
export interface SegmentBox {
  x: number;
  width: number;
  /** From the canvas's foot to the segment's top. */
  top: number;
  height: number;
}

/**
 * The meter's segments in a cell `width` wide: equal widths with gaps between, each
 * (30 + 70 * step) % of the row tall, standing on the row's foot.
 */
export function meterSegments(width: number): SegmentBox[] {
  const { inset, gap, bottom, height } = METER_ROW;
  const each = Math.max(
    0,
    (width - 2 * inset - (CELL_METER_SEGMENTS - 1) * gap) / CELL_METER_SEGMENTS,
  );
  return Array.from({ length: CELL_METER_SEGMENTS }, (_, t) => {
    const tall = (height * (30 + (70 * (t + 1)) / CELL_METER_SEGMENTS)) / 100;
    return { x: inset + t * (each + gap), width: each, top: bottom + tall, height: tall };
  });
}

/** Device pixels of the bar's fill and the playhead's x at `progress` (0..1) in a box. */
export function progressPixels(progress: number, width: number, ratio: number) {
  const share = Number.isFinite(progress) ? Math.min(1, Math.max(0, progress)) : 0;
  const waveWidth = Math.max(0, width - 2 * WAVE_INSET.x);
  return {
    fill: Math.round(share * width * ratio),
    head: Math.round((WAVE_INSET.x + share * waveWidth) * ratio),
  };
}

/**
 * The stretch of the bar (device pixels) that a move of its fill end from `last` to `next`
 * changes: painted when the fill grew, cleared when it shrank. Touching only that stretch keeps
 * the window's repaint of a sounding pad to the few pixels that moved.
 */
export function barChange(last: number, next: number): { x: number; width: number; fill: boolean } {
  return next >= last
    ? { x: last, width: next - last, fill: true }
    : { x: next, width: last - next, fill: false };
}

export class ProgressCanvas {
  private readonly ctx: CanvasRenderingContext2D | null;
  private readonly observer: ResizeObserver;
  private width = 0;
  private height = 0;
  private ratio = 1;
  /** What is on the canvas now, in device pixels; null after a resize cleared it. */
  private drawn: { fill: number; head: number } | null = null;
  private progress = 0;
  /** Lit meter segments shown now; -1 while the meter is not drawn. */
  private litShown = -1;
  private lit = 0;
  /** The meter's segment boxes for the current width. */
  private segments: SegmentBox[] = [];

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly playhead: boolean,
  ) {
    this.ctx = canvas.getContext("2d");
    // Sized from the observer, never by reading the layout inside a frame.
    this.observer = new ResizeObserver((entries) => {
      const box = entries[entries.length - 1]?.contentRect;
      if (box) this.resize(box.width, box.height);
    });
    this.observer.observe(canvas);
  }

  /** Stops following the canvas's size and wipes it for the next user of the same canvas. */
  dispose(): void {
    this.observer.disconnect();
    this.clear();
  }

  private resize(width: number, height: number): void {
    this.ratio = window.devicePixelRatio || 1;
    this.width = width;
    this.height = height;
    this.segments = meterSegments(width);
    const deviceWidth = Math.round(width * this.ratio);
    const deviceHeight = Math.round(height * this.ratio);
    // Setting the size clears the canvas and makes its surface anew: only for a new size.
    if (this.canvas.width === deviceWidth && this.canvas.height === deviceHeight) return;
    this.canvas.width = deviceWidth;
    this.canvas.height = deviceHeight;
    this.drawn = null;
    this.litShown = -1;
    this.draw(this.progress);
    this.drawMeter(this.lit);
  }

  /** Shows nothing, as before the first reading. */
  clear(): void {
    this.progress = 0;
    this.lit = 0;
    if (!this.drawn && this.litShown < 0) return;
    this.ctx?.clearRect(0, 0, this.canvas.width, this.canvas.height);
    this.drawn = null;
    this.litShown = -1;
    delete this.canvas.dataset.litSegments;
  }

  /** Shows the meter with its first `lit` segments lit; nothing is drawn when that is shown. */
  drawMeter(lit: number): void {
    this.lit = lit;
    const ctx = this.ctx;
    if (!ctx || this.width <= 0 || this.height <= 0 || lit === this.litShown) return;
    // From the surface's whole rows, as the bar is: a box a fraction of a pixel tall would
    // blur the segments' feet.
    const H = this.canvas.height / this.ratio;
    // The row with its glow, up to the waveform's foot, where the playhead ends.
    const top = Math.max(0, H - WAVE_INSET.bottom);
    const foot = H - METER_ROW.bottom + METER_GLOW;
    ctx.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    ctx.clearRect(0, top, this.width, foot - top);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, top, this.width, foot - top);
    ctx.clip();
    this.segments.forEach((box, t) => {
      const on = t < lit;
      const { color, glow } = SEGMENT_PAINT[t]!;
      ctx.globalAlpha = on ? 1 : UNLIT_OPACITY;
      ctx.fillStyle = on ? color : UNLIT_COLOR;
      ctx.shadowColor = on ? glow : "transparent";
      ctx.shadowBlur = on ? METER_GLOW : 0;
      ctx.beginPath();
      ctx.roundRect(box.x, H - box.top, box.width, box.height, 1);
      ctx.fill();
    });
    ctx.restore();
    this.litShown = lit;
    this.canvas.dataset.litSegments = String(lit);
  }

  /** Shows `progress` (0..1); nothing is drawn when no pixel would change. */
  draw(progress: number): void {
    this.progress = progress;
    const ctx = this.ctx;
    if (!ctx || this.width <= 0 || this.height <= 0) return;
    const next = progressPixels(progress, this.width, this.ratio);
    const last = this.drawn;
    if (last && last.fill === next.fill && last.head === next.head) return;
    const W = this.canvas.width;
    const H = this.canvas.height;
    const bar = Math.max(1, Math.round(BAR_HEIGHT * this.ratio));
    const line = Math.max(1, Math.round(this.ratio));
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    if (!last) ctx.clearRect(0, H - bar, W, bar);
    const change = barChange(last?.fill ?? 0, next.fill);
    if (change.width > 0 && change.fill) {
      ctx.fillStyle = BAR_COLOR;
      ctx.fillRect(change.x, H - bar, change.width, bar);
    } else if (change.width > 0) {
      ctx.clearRect(change.x, H - bar, change.width, bar);
    }
    if (this.playhead && (!last || last.head !== next.head)) {
      // The canvas starts at the waveform's top: the line runs from there to the waveform's foot.
      const height = Math.max(0, H - Math.round(WAVE_INSET.bottom * this.ratio));
      if (last) ctx.clearRect(last.head, 0, line, height);
      ctx.fillStyle = PLAYHEAD_COLOR;
      ctx.fillRect(next.head, 0, line, height);
    }
    this.drawn = next;
  }
}
