// The arithmetic of the music effects and the DJ filter, apart from the audio graph.

import { clamp } from "../lib/helpers";

export type EffectType = "none" | "echo" | "echo-out" | "flanger" | "reverb";

const EFFECT_TYPES: readonly string[] = ["none", "echo", "echo-out", "flanger", "reverb"];

/** A stored or dispatched effect name; an unknown name routes through no effect. */
export function effectTypeOf(name: string): EffectType {
  return EFFECT_TYPES.includes(name) ? (name as EffectType) : "none";
}

/** Longest echo delay line, seconds. */
export const MAX_ECHO_SECONDS = 4;
/** Longest flanger delay line, seconds. */
export const MAX_FLANGER_SECONDS = 0.05;
export const FLANGER_BASE_DELAY = 0.005;
const MAX_SWEEP_HZ = 10;

/** Seconds of one effect beat: 60 / bpm x beat. */
export function beatLength(bpm: number, beat: number): number {
  return (60 / bpm) * beat;
}

/** Levels of the direct path, the send into the effect and the effect's return. */
export interface EffectMix {
  dry: number;
  wet: number;
  ret: number;
}

/** Equal-power mix: dry and wet meet at 0.7071 at depth 0.5. */
export function effectMix(enabled: boolean, type: EffectType, depth: number): EffectMix {
  const angle = (depth * Math.PI) / 2;
  // Off: the send stays open into a closed return, so the echo line always holds fresh audio.
  if (!enabled || type === "none") return { dry: 1, wet: Math.sin(angle), ret: 0 };
  if (type === "echo-out") return { dry: 0, wet: 0, ret: 1 };
  return { dry: Math.cos(angle), wet: Math.sin(angle), ret: 1 };
}

export interface EffectParameters {
  echoDelay: number;
  echoFeedback: number;
  flangerDelay: number;
  flangerRate: number;
  flangerSweep: number;
  flangerFeedback: number;
}

/** Every effect's targets from the tempo, beat and depth, whichever effect is active. */
export function effectParameters(
  enabled: boolean,
  type: EffectType,
  depth: number,
  bpm: number,
  beat: number,
): EffectParameters {
  const beatSeconds = beatLength(bpm, beat);
  let echoFeedback = 0;
  if (enabled) echoFeedback = type === "echo-out" ? 0.7 + 0.25 * depth : 0.3 + 0.5 * depth;
  return {
    echoDelay: Math.min(MAX_ECHO_SECONDS, beatSeconds),
    echoFeedback,
    flangerDelay: FLANGER_BASE_DELAY,
    flangerRate: Math.min(MAX_SWEEP_HZ, 1 / Math.max(0.1, beatSeconds)),
    flangerSweep: 0.004 * depth,
    flangerFeedback: 0.6 + 0.3 * depth,
  };
}

/** What the DJ filter's biquad is set to. */
export interface FilterSetting {
  type: BiquadFilterType;
  /** Null leaves the cutoff where it is (the filter is off). */
  frequency: number | null;
  q: number;
}

const FILTER_FLOOR_HZ = 50;
const FILTER_Q = 1.5;

/**
 * The knob's filter: off at exactly 0.5, a low-pass below it and a high-pass above it, each
 * sweeping its cutoff exponentially from 50 Hz to half the sample rate.
 */
export function filterSetting(value: number, sampleRate: number): FilterSetting {
  const v = clamp(Number.isFinite(value) ? value : 0.5, 0, 1);
  if (v === 0.5) return { type: "allpass", frequency: null, q: 0 };
  const nyquist = sampleRate / 2;
  const x = v < 0.5 ? v / 0.5 : (v - 0.5) / 0.5;
  const frequency = FILTER_FLOOR_HZ * Math.pow(nyquist / FILTER_FLOOR_HZ, x);
  return { type: v < 0.5 ? "lowpass" : "highpass", frequency, q: FILTER_Q };
}

/** Around the middle the knob reads "OFF"; values this close to 0.5 are 0.5, so the filter is off too. */
export const FILTER_OFF_BELOW = 0.48;
export const FILTER_OFF_ABOVE = 0.52;

/** A knob value as the filter takes it: 0.48 to 0.52 become exactly 0.5, the rest stays in 0..1. */
export function snapFilterValue(value: number): number {
  const v = clamp(Number.isFinite(value) ? value : 0.5, 0, 1);
  return v >= FILTER_OFF_BELOW && v <= FILTER_OFF_ABOVE ? 0.5 : v;
}

/**
 * The transfer curve that keeps the effects' return below full scale: exact up to half scale,
 * then bending smoothly towards 0.88, which it never passes however hot the feedback runs.
 */
export function returnLimiterCurve(points = 4097): Float32Array<ArrayBuffer> {
  const curve = new Float32Array(points);
  const knee = 0.5;
  for (let i = 0; i < points; i++) {
    const x = (i / (points - 1)) * 2 - 1;
    const magnitude = Math.abs(x);
    const shaped =
      magnitude <= knee
        ? magnitude
        : knee + (1 - knee) * Math.tanh((magnitude - knee) / (1 - knee));
    curve[i] = Math.sign(x) * shaped;
  }
  return curve;
}
