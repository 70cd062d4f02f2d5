// The master output's level as two segmented bars with a falling peak mark; each bar reads its
// own channel through the mixer's channel meters. Both bars are drawn on one canvas, so a
// frame that moves them repaints one small area of the window, not two.

import { useEffect, useRef } from "react";
import { type ChannelMeters, mixer } from "../audio/mixer";
import { fitCanvas, pixelRatio } from "../lib/canvasFit";
import { onEveryFrame } from "../lib/frameLoop";
import { sfxEngine } from "../audio/sfxEngine";
import { type BoxSize, useBoxSize } from "./useFrameLoop";
import {
  type BarState,
  byteRms,
  litCount,
  METER_SEGMENTS,
  newBarState,
  peakSegment,
  segmentColor,
  segmentHeight,
  stepBar,
} from "./meterMath";

const SCALE = [0, -6, -12, -18, -24, -30, -36, -42, -48, -54, -60];
/** Newest samples read per channel each frame. */
const WINDOW = 128;
/** Width of one bar and the gap between the two (px). */
const BAR_WIDTH = 10;
const BAR_GAP = 4;
const BAR_RADIUS = 2;
const BARS_BOX = { width: 2 * BAR_WIDTH + BAR_GAP, height: 0 };
const NO_MINIMUM = { width: 0, height: 0 };

function meters(): ChannelMeters | null {
  try {
    return mixer.channelMeters();
  } catch (error) {
    console.warn("Master meter has no audio graph:", error);
    return null;
  }
}

function drawBar(ctx: CanvasRenderingContext2D, x: number, height: number, bar: BarState): void {
  const h = segmentHeight(height);
  if (h <= 0) return;
  const lit = litCount(bar.level);
  const peak = peakSegment(bar.peak);
  ctx.save();
  ctx.beginPath();
  ctx.roundRect(x, 0, BAR_WIDTH, height, BAR_RADIUS);
  ctx.clip();
  for (let e = 0; e < METER_SEGMENTS; e++) {
    ctx.fillStyle = segmentColor(e, e < lit || e === peak);
    ctx.fillRect(x, height - (e + 1) * h - e, BAR_WIDTH, h);
  }
  ctx.restore();
}

// The size comes from the canvas's resize reports: reading the box every frame would force a
// layout.
function drawBars(canvas: HTMLCanvasElement, { height }: BoxSize, bars: BarState[]): void {
  const ctx = fitCanvas(canvas, { width: BARS_BOX.width, height })?.ctx;
  if (!ctx) return;
  bars.forEach((bar, channel) => drawBar(ctx, channel * (BAR_WIDTH + BAR_GAP), height, bar));
}

/** The face a bar was last drawn with: its lit segments, its peak mark and its box. */
class ShownBar {
  private lit = -1;
  private peak = -1;
  private version = -1;
  private ratio = 0;

  /** True when the bar shows nothing lit and no peak mark. */
  get dark(): boolean {
    return this.lit <= 0 && this.peak < 0;
  }

  /** Takes the bar's face now; true when it differs from the one drawn. */
  update(bar: BarState, size: BoxSize): boolean {
    const lit = litCount(bar.level);
    const peak = peakSegment(bar.peak);
    const ratio = pixelRatio();
    if (
      lit === this.lit &&
      peak === this.peak &&
      size.version === this.version &&
      ratio === this.ratio
    ) {
      return false;
    }
    this.lit = lit;
    this.peak = peak;
    this.version = size.version;
    this.ratio = ratio;
    return true;
  }
}

function MeterBars({ canvas }: { canvas: React.RefObject<HTMLCanvasElement | null> }) {
  return (
    <div className="flex h-full flex-col items-center gap-1">
      <div className="flex gap-1 font-mono text-[7px] leading-none text-slate-400">
        {["L", "R"].map((label) => (
          <span key={label} className="text-center" style={{ width: BAR_WIDTH }}>
            {label}
          </span>
        ))}
      </div>
      <canvas
        ref={canvas}
        data-testid="meter-bars"
        className="min-h-0 flex-1"
        style={{ width: BARS_BOX.width }}
      />
    </div>
  );
}

export function MasterVuMeter() {
  const canvas = useRef<HTMLCanvasElement>(null);
  const size = useBoxSize(canvas, BARS_BOX, NO_MINIMUM);

  useEffect(() => {
    const analysers = meters();
    if (!analysers) return;
    const samples = new Uint8Array(WINDOW);
    const bars: [BarState, BarState] = [newBarState(), newBarState()];
    // What each bar shows now: a bar is drawn again only when that changes, so silence costs
    // no paint.
    const shown = [new ShownBar(), new ShownBar()];
    // The bars move by the time between frames, not by the frame count; after a rest they
    // start again from one frame's step.
    let lastTime: number | null = null;
    // Frames go on while a bar shows something or hears something, and while pads sound (a
    // voice's first frames may still read silence); the player keeps frames coming itself.
    return onEveryFrame((time) => {
      const elapsed = lastTime === null ? undefined : time - lastTime;
      lastTime = time;
      if (!canvas.current) return false;
      let moving = sfxEngine.sounding;
      let changed = false;
      for (let channel = 0; channel < 2; channel++) {
        const bar = bars[channel]!;
        analysers[channel]!.getByteTimeDomainData(samples);
        const rms = byteRms(samples);
        stepBar(bar, rms, elapsed);
        if (shown[channel]!.update(bar, size.current)) changed = true;
        if (rms > 0 || !shown[channel]!.dark) moving = true;
      }
      if (changed) drawBars(canvas.current, size.current, bars);
      if (!moving) lastTime = null;
      return moving;
    });
  }, [size]);

  return (
    <div
      data-testid="master-meter"
      className="flex h-full items-center gap-1 rounded-lg border border-border px-2 py-1.5"
      style={{
        background: "hsl(var(--bg-card) / 0.7)",
        boxShadow: "0 4px 16px rgba(0,0,0,0.5), inset 0 1px 0 rgba(255,255,255,0.03)",
      }}
    >
      <span
        className="text-[9px] font-bold uppercase"
        style={{
          color: "hsl(var(--accent-cyan))",
          letterSpacing: "0.05em",
          writingMode: "vertical-rl",
          transform: "rotate(180deg)",
        }}
      >
        Master VU
      </span>
      <MeterBars canvas={canvas} />
      <div className="flex h-full flex-col justify-between py-[4px] font-mono text-[7px] tabular-nums text-slate-400">
        {SCALE.map((db) => (
          <span key={db} style={{ opacity: db === 0 ? 0.9 : 0.55 }}>
            {db}
          </span>
        ))}
      </div>
    </div>
  );
}
