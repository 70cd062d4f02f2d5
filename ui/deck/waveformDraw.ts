// Drawing of the overview and zoom waveforms from peak series (three values per column:
// largest, smallest, zero-crossing rate). Nothing here allocates per frame.

import type { Cue, Loop } from "../state/cues";
import { brightness, solidColor, threeBandBars, waveformColor } from "../lib/waveformColor";
import { forEachBeat } from "./beatGrid";

/** The zoom series' columns per second of track. */
const ZOOM_COLUMNS_PER_SECOND = 100;
const LOOP_FILL = "rgba(56, 189, 248, 0.15)";
const LOOP_DASH = "rgba(56, 189, 248, 0.25)";
const LOOP_IN = "#22d3ee";
const LOOP_OUT = "#f87171";
const DASH: number[] = [4, 4];
const NO_DASH: number[] = [];

export interface WaveScene {
  width: number;
  height: number;
  peaks: Float32Array | null;
  duration: number;
  time: number;
  cues: readonly Cue[];
  loops: readonly Loop[];
  style: string;
  /** The theme's `--primary` triplet, for the `solid` style. */
  primary: string;
}

/** One pixel column of the overview: shaped extents and mean rate. */
export interface ShapedColumn {
  top: number;
  bottom: number;
  rate: number;
}

/**
 * Averages the peak columns that fall on pixel column `x` of `width` and shapes them; a pixel
 * column that gets no peak column (an overview wider than its series) is all 0. Writes `out`.
 */
export function overviewColumn(
  peaks: Float32Array,
  x: number,
  width: number,
  out: ShapedColumn,
): ShapedColumn {
  const n = Math.floor(peaks.length / 3);
  const from = Math.floor((x / width) * n);
  const to = Math.floor(((x + 1) / width) * n);
  out.top = 0;
  out.bottom = 0;
  out.rate = 0;
  if (to <= from) return out;
  let largest = 0;
  let smallest = 0;
  let rate = 0;
  for (let c = from; c < to; c++) {
    largest += peaks[c * 3]!;
    smallest += peaks[c * 3 + 1]!;
    rate += peaks[c * 3 + 2]!;
  }
  const count = to - from;
  out.top = Math.min(1, 1.2 * Math.pow(largest / count, 1.5));
  out.bottom = Math.max(-1, -1.2 * Math.pow(Math.abs(smallest / count), 1.5));
  out.rate = rate / count;
  return out;
}

/**
 * Colour texts kept per style, highlight and rate (or theme triplet), so that a frame reuses
 * the texts of earlier frames instead of building new ones; dropped when the style changes.
 * Rates are fractions that every track and zoom brings anew, so a table is emptied once it is
 * full rather than grow through a show.
 */
const colorCache = new Map<string, Map<number, string>[]>();
const COLORS_KEPT = 8192;
let solidCache = { primary: "", dim: "", bright: "" };

function cachedColor(rate: number, style: string, bright: boolean): string {
  let byHighlight = colorCache.get(style);
  if (!byHighlight) {
    colorCache.clear();
    byHighlight = [new Map(), new Map()];
    colorCache.set(style, byHighlight);
  }
  const table = byHighlight[bright ? 1 : 0]!;
  let color = table.get(rate);
  if (color === undefined) {
    color = waveformColor(rate, style, bright);
    if (table.size >= COLORS_KEPT) table.clear();
    table.set(rate, color);
  }
  return color;
}

function solid(primary: string, bright: boolean): string {
  if (solidCache.primary !== primary) {
    solidCache = {
      primary,
      dim: solidColor(primary, false),
      bright: solidColor(primary, true),
    };
  }
  return bright ? solidCache.bright : solidCache.dim;
}

const [PLAYED_BANDS, UNPLAYED_BANDS] = [true, false].map((played) =>
  threeBandBars(0, played).map((bar) => bar.color),
) as [string[], string[]];

function band(
  ctx: CanvasRenderingContext2D,
  x: number,
  barWidth: number,
  mid: number,
  up: number,
  down: number,
  scale: number,
  color: string,
): void {
  ctx.fillStyle = color;
  ctx.fillRect(x, mid - up * scale, barWidth, (up + down) * scale);
}

function drawBar(
  ctx: CanvasRenderingContext2D,
  x: number,
  barWidth: number,
  mid: number,
  up: number,
  down: number,
  scene: WaveScene,
  rate: number,
  played: boolean,
): void {
  if (scene.style === "solid") {
    ctx.fillStyle = solid(scene.primary, played);
    ctx.fillRect(x, mid - up, barWidth, up + down);
    return;
  }
  if (scene.style === "threeband") {
    // The scales of threeBandBars, worked inline so a frame builds no records.
    const e = brightness(rate);
    const colors = played ? PLAYED_BANDS : UNPLAYED_BANDS;
    band(ctx, x, barWidth, mid, up, down, 1, colors[0]!);
    band(ctx, x, barWidth, mid, up, down, 0.25 + 0.6 * e, colors[1]!);
    band(ctx, x, barWidth, mid, up, down, 0.05 + 0.7 * e * e, colors[2]!);
    return;
  }
  ctx.fillStyle = cachedColor(rate, scene.style, played);
  ctx.fillRect(x, mid - up, barWidth, up + down);
}

function centreLine(ctx: CanvasRenderingContext2D, scene: WaveScene, color: string): void {
  ctx.fillStyle = color;
  ctx.fillRect(0, scene.height / 2 - 0.5, scene.width, 1);
}

function vline(ctx: CanvasRenderingContext2D, x: number, height: number, width: number): void {
  ctx.lineWidth = width;
  ctx.beginPath();
  ctx.moveTo(x, 0);
  ctx.lineTo(x, height);
  ctx.stroke();
}

function triangle(
  ctx: CanvasRenderingContext2D,
  ax: number,
  ay: number,
  bx: number,
  by: number,
  cx: number,
  cy: number,
): void {
  ctx.beginPath();
  ctx.moveTo(ax, ay);
  ctx.lineTo(bx, by);
  ctx.lineTo(cx, cy);
  ctx.closePath();
  ctx.fill();
}

/** Loop region: fill, dashed edges, then solid in and out lines. */
function drawLoopBody(
  ctx: CanvasRenderingContext2D,
  x1: number,
  x2: number,
  height: number,
  fill: string,
): void {
  ctx.fillStyle = fill;
  ctx.fillRect(x1, 0, x2 - x1, height);
  ctx.strokeStyle = LOOP_DASH;
  ctx.setLineDash(DASH);
  vline(ctx, x1, height, 1);
  vline(ctx, x2, height, 1);
  ctx.setLineDash(NO_DASH);
  ctx.strokeStyle = LOOP_IN;
  vline(ctx, x1, height, 2.5);
  ctx.strokeStyle = LOOP_OUT;
  vline(ctx, x2, height, 2.5);
}

/**
 * Where the overview's play head falls, in whole device pixels (-1 without a duration): a move
 * that stays within one pixel changes nothing worth a repaint, so the overview redraws only when
 * this changes. A long track moves its head a few pixels a second.
 */
export function overviewHeadPixel(
  time: number,
  duration: number,
  width: number,
  ratio: number,
): number {
  return duration > 0 ? Math.round((time / duration) * width * ratio) : -1;
}

const scratchColumn: ShapedColumn = { top: 0, bottom: 0, rate: 0 };

/** The whole track: bars dimmed after the play head, loops, cues, play head and hover line. */
export function drawOverview(
  ctx: CanvasRenderingContext2D,
  scene: WaveScene,
  hoverX: number | null,
): void {
  const { width: W, height: H, peaks, duration } = scene;
  ctx.clearRect(0, 0, W, H);
  centreLine(ctx, scene, "rgba(148, 163, 184, 0.12)");
  if (!peaks || !(duration > 0)) return;
  const A = H / 2 - 2;
  const mid = H / 2;
  const progress = Math.min(1, scene.time / duration);
  for (let x = 0; x < W; x++) {
    const column = overviewColumn(peaks, x, W, scratchColumn);
    drawBar(
      ctx,
      x,
      1,
      mid,
      column.top * A,
      -column.bottom * A,
      scene,
      column.rate,
      x / W <= progress,
    );
  }

  ctx.font = "bold 7px monospace";
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  for (const loop of scene.loops) {
    const x1 = (Math.max(0, loop.start) / duration) * W;
    const x2 = (Math.min(loop.end, duration) / duration) * W;
    if (!Number.isFinite(x1) || !Number.isFinite(x2) || x2 <= x1) continue;
    drawLoopBody(ctx, x1, x2, H, LOOP_FILL);
    ctx.fillStyle = LOOP_IN;
    triangle(ctx, x1, 0, x1 + 7, 6, x1, 12);
    ctx.fillStyle = LOOP_OUT;
    triangle(ctx, x2, 0, x2 - 7, 6, x2, 12);
    ctx.fillStyle = "rgba(100,100,100,0.3)";
    ctx.fillText("I", x1 + 3, 6);
    ctx.fillText("O", x2 - 3, 6);
  }

  for (const cue of scene.cues) {
    const x = (cue.time / duration) * W;
    ctx.strokeStyle = cue.color;
    ctx.fillStyle = cue.color;
    vline(ctx, x, H, 1.5);
    triangle(ctx, x - 5, 0, x + 5, 0, x, 6);
  }

  const head = (scene.time / duration) * W;
  ctx.fillStyle = "#f1f5f9";
  triangle(ctx, head - 5, 0, head + 5, 0, head, 7);
  ctx.fillRect(head - 0.5, 0, 1, H);

  if (hoverX !== null) {
    ctx.fillStyle = "rgba(241, 245, 249, 0.3)";
    ctx.fillRect(hoverX - 0.5, 0, 1, H);
  }
}

export interface ZoomScene extends WaveScene {
  /** Seconds shown across the width. */
  zoomDuration: number;
  bpm: number;
  gridOffset: number;
}

/** A few seconds around the play head, which stays in the middle, with the beat grid. */
export function drawZoom(ctx: CanvasRenderingContext2D, scene: ZoomScene): void {
  const { width: W, height: H, peaks, duration, time } = scene;
  ctx.clearRect(0, 0, W, H);
  centreLine(ctx, scene, "rgba(148, 163, 184, 0.08)");
  if (!peaks || !(duration > 0)) return;
  const A = H / 2 - 2;
  const mid = H / 2;
  const cx = W / 2;
  const pps = W / scene.zoomDuration;
  const start = time - scene.zoomDuration / 2;
  const end = time + scene.zoomDuration / 2;

  ctx.font = "bold 10px sans-serif";
  ctx.textAlign = "left";
  ctx.textBaseline = "bottom";
  forEachBeat(start, end, scene.bpm, scene.gridOffset, (beatTime, isBar, bar) => {
    const x = cx + (beatTime - time) * pps;
    if (isBar) {
      ctx.strokeStyle = "rgba(255, 255, 255, 0.4)";
      vline(ctx, x, H, 1.5);
      ctx.fillStyle = "rgba(255, 255, 255, 0.6)";
      ctx.fillText(String(bar), x + 4, H - 4);
    } else {
      ctx.strokeStyle = "rgba(255, 255, 255, 0.1)";
      vline(ctx, x, H, 1);
    }
  });

  for (const loop of scene.loops) {
    if (loop.end < start || loop.start > end) continue;
    const x1 = cx + (loop.start - time) * pps;
    const x2 = cx + (loop.end - time) * pps;
    drawLoopBody(ctx, x1, x2, H, solid(scene.primary, false));
  }

  const n = Math.floor(peaks.length / 3);
  const barWidth = Math.max(1.5, pps / ZOOM_COLUMNS_PER_SECOND - 0.5);
  let lastPixel = Number.NaN;
  const last = Math.min(n - 1, Math.ceil(end * ZOOM_COLUMNS_PER_SECOND));
  for (let k = Math.max(0, Math.floor(start * ZOOM_COLUMNS_PER_SECOND)); k <= last; k++) {
    const x = cx + (k / ZOOM_COLUMNS_PER_SECOND - time) * pps;
    const pixel = Math.floor(x);
    if (pixel === lastPixel) continue;
    lastPixel = pixel;
    const up = peaks[k * 3]! * A;
    const down = Math.abs(peaks[k * 3 + 1]!) * A;
    drawBar(ctx, x, barWidth, mid, up, down, scene, peaks[k * 3 + 2]!, true);
  }

  ctx.font = "bold 9px sans-serif";
  ctx.textBaseline = "top";
  for (const cue of scene.cues) {
    if (cue.time < start || cue.time > end) continue;
    const x = cx + (cue.time - time) * pps;
    ctx.strokeStyle = cue.color;
    ctx.fillStyle = cue.color;
    vline(ctx, x, H, 2);
    triangle(ctx, x - 6, 0, x + 6, 0, x, 8);
    if (cue.name) {
      ctx.fillStyle = "#ffffff";
      ctx.fillText(cue.name, x + 4, 10);
    }
  }

  ctx.fillStyle = "#ffffff";
  ctx.shadowColor = "#ffffff";
  ctx.shadowBlur = 8;
  ctx.fillRect(cx - 1, 0, 2, H);
  ctx.shadowBlur = 0;
  triangle(ctx, cx - 6, 0, cx + 6, 0, cx, 8);
  triangle(ctx, cx - 6, H, cx + 6, H, cx, H - 8);
}
