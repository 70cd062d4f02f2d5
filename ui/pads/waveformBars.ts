// Draws the bars of a pad waveform in the operator's style: `threeband` and `solid` by the
// pad views' own rules, every other style through the shared colour rule.

import { threeBandBars, waveformColor } from "../lib/waveformColor";

/** One bar: `top` to `bottom` in logical pixels, with the column's zero-crossing rate. */
export interface Bar {
  x: number;
  width: number;
  /** Extent above the baseline (mirrored bars reach as far below it). */
  extent: number;
  rate: number;
}

export interface BarStyle {
  style: string;
  /** Bright variant: the played or highlighted look. */
  bright: boolean;
  /** Colour of `solid` bars. */
  solidBright: string;
  solidDim: string;
  /** Glow of bright `solid` bars, in pixels. */
  solidGlow: number;
  baseline: number;
  mirrored: boolean;
}

export function drawBar(ctx: CanvasRenderingContext2D, bar: Bar, look: BarStyle): void {
  const span = (extent: number) =>
    look.mirrored
      ? ctx.fillRect(bar.x, look.baseline - extent, bar.width, extent * 2)
      : ctx.fillRect(bar.x, look.baseline - extent, bar.width, extent);
  if (look.style === "threeband") {
    ctx.shadowBlur = 0;
    for (const band of threeBandBars(bar.rate, look.bright)) {
      ctx.fillStyle = band.color;
      span(bar.extent * band.scale);
    }
    return;
  }
  if (look.style === "solid") {
    const glowing = look.bright && look.solidGlow > 0;
    ctx.shadowBlur = glowing ? look.solidGlow : 0;
    ctx.shadowColor = glowing ? look.solidBright : "transparent";
    ctx.fillStyle = look.bright ? look.solidBright : look.solidDim;
    span(bar.extent);
    return;
  }
  ctx.shadowBlur = 0;
  ctx.fillStyle = waveformColor(bar.rate, look.style, look.bright);
  span(bar.extent);
}

/** Fills the triangle through three points. */
export function triangle(
  ctx: CanvasRenderingContext2D,
  a: [number, number],
  b: [number, number],
  c: [number, number],
): void {
  ctx.beginPath();
  ctx.moveTo(...a);
  ctx.lineTo(...b);
  ctx.lineTo(...c);
  ctx.closePath();
  ctx.fill();
}
