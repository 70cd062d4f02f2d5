// The master meter's arithmetic: the smoothed level and falling peak of one bar, and which of
// its 36 segments are lit in which colour.

export const METER_SEGMENTS = 36;
/**
 * The ballistics are set per 60 Hz frame but run on elapsed time, so a page drawing at a lower
 * frame rate shows the same rise, hold and fall.
 */
const REFERENCE_FRAME_MS = 1000 / 60;
/** How long the peak mark holds before it falls: 40 reference frames. */
const PEAK_HOLD_MS = 40 * REFERENCE_FRAME_MS;
/** How far the peak mark falls per millisecond: 0.015 a reference frame. */
const PEAK_FALL_PER_MS = 0.015 / REFERENCE_FRAME_MS;
const LEVEL_GAIN = 3.2;
/** The share of the old level kept over one reference frame. */
const LEVEL_KEEP = 0.55;

/** One bar's state, kept for the meter's life. */
export interface BarState {
  level: number;
  peak: number;
  msSincePeak: number;
}

export const newBarState = (): BarState => ({ level: 0, peak: 0, msSincePeak: 0 });

/** Root mean square of 8-bit samples where 128 stands for 0. */
export function byteRms(samples: Uint8Array): number {
  if (samples.length === 0) return 0;
  let sum = 0;
  for (let i = 0; i < samples.length; i++) {
    const v = (samples[i]! - 128) / 128;
    sum += v * v;
  }
  return Math.sqrt(sum / samples.length);
}

/**
 * Advances one bar to a reading of the given rms taken `elapsedMs` after the last one:
 * smoothing, then the peak's hold and fall.
 */
export function stepBar(bar: BarState, rms: number, elapsedMs = REFERENCE_FRAME_MS): void {
  const elapsed = Math.max(0, elapsedMs);
  const instant = Math.min(1, rms * LEVEL_GAIN);
  const keep = LEVEL_KEEP ** (elapsed / REFERENCE_FRAME_MS);
  bar.level = bar.level * keep + instant * (1 - keep);
  if (bar.level >= bar.peak) {
    bar.peak = bar.level;
    bar.msSincePeak = 0;
  } else {
    const heldBefore = bar.msSincePeak;
    bar.msSincePeak += elapsed;
    // Only the part of this step past the hold counts toward the fall.
    const falling = bar.msSincePeak - Math.max(heldBefore, PEAK_HOLD_MS);
    if (falling > 0) bar.peak -= falling * PEAK_FALL_PER_MS;
  }
  if (bar.peak < 0) bar.peak = 0;
}

const roundHalfUp = (value: number) => Math.floor(value + 0.5);

/** How many segments the level lights. */
export function litCount(level: number): number {
  return Math.min(METER_SEGMENTS, roundHalfUp(level * METER_SEGMENTS));
}

/** The segment that marks the peak, or -1 when the peak is too small to show. */
export function peakSegment(peak: number): number {
  if (!(peak > 0.02)) return -1;
  return Math.min(METER_SEGMENTS - 1, Math.max(0, roundHalfUp(peak * METER_SEGMENTS) - 1));
}

const GREEN = ["#22c55e", "rgba(34, 197, 94, 0.15)"] as const;
const YELLOW = ["#eab308", "rgba(234, 179, 8, 0.15)"] as const;
const RED = ["#ef4444", "rgba(239, 68, 68, 0.15)"] as const;

/** Segment `e`'s colour, 0 at the bottom: green to 0.65 of the height, yellow to 0.85, red. */
export function segmentColor(e: number, lit: boolean): string {
  const position = e / METER_SEGMENTS;
  const pair = position <= 0.65 ? GREEN : position <= 0.85 ? YELLOW : RED;
  return lit ? pair[0] : pair[1];
}

/** Height of one segment in a bar `height` px high (1 px gaps); 0 when the box is too small. */
export function segmentHeight(height: number): number {
  return Math.max(0, (height - (METER_SEGMENTS - 1)) / METER_SEGMENTS);
}
