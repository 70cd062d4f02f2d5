// The deck's numbers and texts: tempo and time lines, the filter's label, loop sizes and the
// effect beat knob.

import { formatTime } from "../lib/helpers";
import { FILTER_OFF_ABOVE, FILTER_OFF_BELOW } from "../music/effectMath";

/** "128 BPM" from 127.6; "-- BPM" without a tempo. */
export function tempoText(bpm: number | undefined): string {
  return bpm && bpm > 0 ? `${Math.round(bpm)} BPM` : "-- BPM";
}

/** The elapsed and the remaining time under the overview, "-" before the remaining one. */
export function timeLabels(current: number, duration: number): { elapsed: string; left: string } {
  const at = Number.isFinite(current) ? Math.max(0, current) : 0;
  return {
    elapsed: formatTime(at),
    left: `-${formatTime(Math.max(0, duration - at))}`,
  };
}

/** What the filter knob reads: "LPF" below the middle band, "HPF" above it, else "OFF". */
export function filterLabel(value: number): "LPF" | "HPF" | "OFF" {
  if (value < FILTER_OFF_BELOW) return "LPF";
  if (value > FILTER_OFF_ABOVE) return "HPF";
  return "OFF";
}

/** Loop lengths in bars, shortest first. */
export const LOOP_SIZES = [1 / 32, 1 / 16, 1 / 8, 1 / 4, 1 / 2, 1, 2, 4, 8, 16, 32, 64] as const;

const MIN_LOOP_BARS = 1 / 32;
const MAX_LOOP_BARS = 128;

/** Whole bars as digits, the fractions of the size list as "1/32" to "1/2". */
export function loopSizeLabel(bars: number): string {
  if (bars >= 1 || bars <= 0) return String(bars);
  const denominator = Math.round(1 / bars);
  return Math.abs(1 / denominator - bars) < 1e-9 ? `1/${denominator}` : String(bars);
}

/** The size `steps` places from the list entry nearest to `bars` (the first on a tie), held in the list. */
export function steppedLoopSize(bars: number, steps: number): number {
  let nearest = 0;
  for (let i = 1; i < LOOP_SIZES.length; i++) {
    if (Math.abs(LOOP_SIZES[i]! - bars) < Math.abs(LOOP_SIZES[nearest]! - bars)) nearest = i;
  }
  const index = Math.min(LOOP_SIZES.length - 1, Math.max(0, nearest + steps));
  return LOOP_SIZES[index]!;
}

/** A loop's bounds in seconds. */
export interface LoopSpan {
  start: number;
  end: number;
  bars: number;
}

/**
 * A loop of `bars` bars (four beats each) from `start`, ending no later than the track's end
 * when its duration is known; null without a tempo, a usable start, or any length left.
 */
export function autoLoopSpan(
  start: number,
  bars: number,
  bpm: number,
  duration: number,
): LoopSpan | null {
  if (!(bpm > 0) || !Number.isFinite(start)) return null;
  const size = Math.min(MAX_LOOP_BARS, Math.max(MIN_LOOP_BARS, bars));
  let end = start + size * 4 * (60 / bpm);
  if (duration > 0) end = Math.min(end, duration);
  return end > start ? { start, end, bars: size } : null;
}

/** The effect's beat lengths, in knob order. */
export const EFFECT_BEATS = [1 / 8, 1 / 4, 1 / 2, 3 / 4, 1, 2, 4] as const;
const BEAT_LABELS = ["1/8", "1/4", "1/2", "3/4", "1", "2", "4"] as const;
const BEAT_STEPS = EFFECT_BEATS.length - 1;

/** The beat's label; a beat outside the list shows as its number. */
export function beatLabel(beat: number): string {
  const index = EFFECT_BEATS.indexOf(beat as (typeof EFFECT_BEATS)[number]);
  return index >= 0 ? BEAT_LABELS[index]! : String(beat);
}

/** The beat knob's position (0..1) for a beat; 0 for one outside the list. */
export function beatKnobPosition(beat: number): number {
  const index = EFFECT_BEATS.indexOf(beat as (typeof EFFECT_BEATS)[number]);
  return index >= 0 ? index / BEAT_STEPS : 0;
}

/**
 * The beat at a knob position. Rounded, not cut: the knob's sixths are not exact in binary, so
 * 3/6 may arrive as 0.49999 and must still pick the fourth beat.
 */
export function beatAtKnob(position: number): number {
  const index = Math.round(Math.min(1, Math.max(0, position)) * BEAT_STEPS);
  return EFFECT_BEATS[index]!;
}
