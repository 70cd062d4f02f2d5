// A sounding pad's progress drawn on one canvas over its cell: the bar along the cell's foot
// and the playhead over the waveform. Drawn from the shared level reading each frame, it
// costs the page no style, layout or layer work; only the pixels that moved are touched.

/** Where the waveform lies inside the cell (px): the playhead runs over it. */
export const WAVE_INSET = { x: 12, top: 32, bottom: 32 } as const;
/** Height of the progress bar at the cell's foot (px). */
export const BAR_HEIGHT = 2;
const BAR_COLOR = "#22c55e";
const PLAYHEAD_COLOR = "rgba(255, 255, 255, 0.8)";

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
    const deviceWidth = Math.round(width * this.ratio);
    const deviceHeight = Math.round(height * this.ratio);
    // Setting the size clears the canvas and makes its surface anew: only for a new size.
    if (this.canvas.width === deviceWidth && this.canvas.height === deviceHeight) return;
    this.canvas.width = deviceWidth;
    this.canvas.height = deviceHeight;
    this.drawn = null;
    this.draw(this.progress);
  }

  /** Shows nothing, as before the first reading. */
  clear(): void {
    this.progress = 0;
    if (!this.drawn) return;
    this.ctx?.clearRect(0, 0, this.canvas.width, this.canvas.height);
    this.drawn = null;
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
      const top = Math.round(WAVE_INSET.top * this.ratio);
      const height = Math.max(0, H - Math.round(WAVE_INSET.bottom * this.ratio) - top);
      if (last) ctx.clearRect(last.head, top, line, height);
      ctx.fillStyle = PLAYHEAD_COLOR;
      ctx.fillRect(next.head, top, line, height);
    }
    this.drawn = next;
  }
}
