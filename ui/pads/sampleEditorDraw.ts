// The sample editor's canvases: the zoomable main view with its fade wedges and region, the
// overview strip of the whole clip, and the playhead on its own light layer.

import { fadeGain, type WaveRegion } from "./padWaveformMath";
import { drawBar, triangle, type BarStyle } from "./waveformBars";
import type { ZoomWindow } from "./sampleEditorMath";

const WEDGE_OPACITY = 0.15;

export interface MainViewInput {
  peaks: Float32Array;
  duration: number;
  zoom: ZoomWindow;
  region: WaveRegion;
  halfMode: boolean;
  style: string;
  /** The pad colour, already checked. */
  color: string;
}

export function drawMainView(
  ctx: CanvasRenderingContext2D,
  W: number,
  H: number,
  input: MainViewInput,
): void {
  const { peaks, duration: D, zoom, region, halfMode, style, color } = input;
  const { start, end, fadeIn: F1, fadeOut: F2 } = region;
  const span = zoom.zoomEnd - zoom.zoomStart;
  if (!(D > 0) || !(span > 0)) return;
  const x = (t: number) => ((t - zoom.zoomStart) / span) * W;
  const y0 = halfMode ? H - 4 : H / 2;

  ctx.globalAlpha = WEDGE_OPACITY;
  ctx.fillStyle = color;
  if (F1 > 0 && start + F1 > zoom.zoomStart && start < zoom.zoomEnd) {
    const a = x(start);
    const b = x(start + F1);
    triangle(ctx, [a, y0], [b, 0], [b, halfMode ? y0 : H]);
  }
  if (F2 > 0 && end - F2 < zoom.zoomEnd && end > zoom.zoomStart) {
    const a = x(end - F2);
    const b = x(end);
    triangle(ctx, [a, 0], [b, y0], [a, halfMode ? y0 : H]);
  }
  ctx.globalAlpha = 1;

  const buckets = peaks.length / 2;
  const scale = halfMode ? H - 8 : 0.45 * H;
  const width = Math.max(1, W / ((buckets * span) / D) - 0.5);
  const inside: BarStyle = barStyle(style, true, color, y0, !halfMode);
  const outside: BarStyle = barStyle(style, false, color, y0, !halfMode);
  for (let i = 0; i < buckets; i++) {
    const t = (i / buckets) * D;
    if (t < zoom.zoomStart || t > zoom.zoomEnd) continue;
    const bar = {
      x: x(t),
      width,
      extent: peaks[2 * i]! * scale * fadeGain(t, region),
      rate: peaks[2 * i + 1]!,
    };
    drawBar(ctx, bar, t >= start && t <= end ? inside : outside);
  }
  ctx.shadowBlur = 0;
}

function barStyle(
  style: string,
  bright: boolean,
  color: string,
  baseline: number,
  mirrored: boolean,
): BarStyle {
  return {
    style,
    bright,
    solidBright: color,
    solidDim: "rgba(100, 116, 139, 0.3)",
    solidGlow: 4,
    baseline,
    mirrored,
  };
}

export function drawOverview(
  ctx: CanvasRenderingContext2D,
  W: number,
  H: number,
  input: { peaks: Float32Array; halfMode: boolean; style: string },
): void {
  const { peaks, halfMode, style } = input;
  const buckets = peaks.length / 2;
  const baseline = halfMode ? H - 2 : H / 2;
  const scale = halfMode ? H - 4 : 0.45 * H;
  const look: BarStyle = {
    ...barStyle(style, false, "", baseline, !halfMode),
    solidDim: "rgba(100, 116, 139, 0.5)",
  };
  const width = Math.max(1, W / buckets - 0.5);
  for (let i = 0; i < buckets; i++) {
    drawBar(
      ctx,
      { x: (i / buckets) * W, width, extent: peaks[2 * i]! * scale, rate: peaks[2 * i + 1]! },
      look,
    );
  }
}

/** The preview's playhead: a glowing line with a small downward triangle at its top. */
export function drawPlayhead(ctx: CanvasRenderingContext2D, x: number, H: number): void {
  ctx.save();
  ctx.shadowColor = "#ffffff";
  ctx.shadowBlur = 6;
  ctx.fillStyle = "rgba(255, 255, 255, 0.8)";
  ctx.fillRect(x - 1, 0, 2, H);
  ctx.shadowBlur = 0;
  ctx.fillStyle = "#ffffff";
  triangle(ctx, [x - 5, 0], [x + 5, 0], [x, 6]);
  ctx.restore();
}
