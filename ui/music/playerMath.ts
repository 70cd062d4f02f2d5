// The arithmetic of the music player, apart from the audio graph: the position clock under
// vinyl ramps, loop and repeat wrapping, queue steps and shuffle draws, and tempo folding.

import { clamp } from "../lib/helpers";

/**
 * How the playback rate moves from an anchor on the audio clock: from `rate` at `time`
 * (position `position`) straight towards `target` at `slope` rate units per second.
 * A constant rate has slope 0. Vinyl starts and brakes are such lines, scheduled on the
 * audio clock so they run on when the page's frames do not.
 */
export interface RateSchedule {
  time: number;
  position: number;
  rate: number;
  target: number;
  slope: number;
}

/** A schedule that holds `rate` from `time`. */
export function steadySchedule(time: number, position: number, rate: number): RateSchedule {
  return { time, position, rate, target: rate, slope: 0 };
}

/** A linear ramp from `rate` to `target` that takes `seconds` at `fullRate` per `seconds`. */
export function rampSchedule(
  time: number,
  position: number,
  rate: number,
  target: number,
  fullRate: number,
  seconds: number,
): RateSchedule {
  if (seconds <= 0 || rate === target) return steadySchedule(time, position, target);
  const slope = (Math.sign(target - rate) * fullRate) / seconds;
  return { time, position, rate, target, slope };
}

/** Seconds from the anchor until the ramp reaches its target; 0 for a steady rate. */
export function rampLength(schedule: RateSchedule): number {
  if (schedule.slope === 0) return 0;
  return Math.max(0, (schedule.target - schedule.rate) / schedule.slope);
}

/** The rate at audio time `now`. */
export function rateAt(schedule: RateSchedule, now: number): number {
  const elapsed = Math.max(0, now - schedule.time);
  const ramp = rampLength(schedule);
  if (elapsed >= ramp) return schedule.target;
  return schedule.rate + schedule.slope * elapsed;
}

/** The track position at audio time `now`: the distance the record has covered since the anchor. */
export function positionAt(schedule: RateSchedule, now: number): number {
  const elapsed = Math.max(0, now - schedule.time);
  const ramp = Math.min(elapsed, rampLength(schedule));
  const during = schedule.rate * ramp + (schedule.slope * ramp * ramp) / 2;
  return schedule.position + during + schedule.target * (elapsed - ramp);
}

/** A loop region with its two times normalised. */
export interface LoopBounds {
  start: number;
  end: number;
}

/** A region with no usable end loops this long from its start. */
export const DEFAULT_LOOP_SECONDS = 8;

/**
 * The region's times made safe to play: the start finite and inside [0, duration), the end
 * after it by at least one frame and at most the duration. With no known duration only the
 * lower bounds apply. A missing or backward end gives start + 8 s, then clamped.
 */
export function normaliseLoopRegion(
  start: number,
  end: number,
  duration: number,
  sampleRate: number,
): LoopBounds {
  const frame = 1 / (sampleRate > 0 ? sampleRate : 48_000);
  let from = Number.isFinite(start) ? Math.max(0, start) : 0;
  let to = Number.isFinite(end) && end > from ? end : from + DEFAULT_LOOP_SECONDS;
  if (duration > 0) {
    from = Math.min(from, Math.max(0, duration - frame));
    to = Math.min(to, duration);
  }
  return { start: from, end: Math.max(to, from + frame) };
}

/**
 * The reported position: inside a loop region once the play head has reached its end, or
 * within the track while repeat one loops it.
 */
export function wrapPosition(
  position: number,
  loop: LoopBounds | null,
  repeatOne: boolean,
  duration: number,
): number {
  if (loop) {
    const length = loop.end - loop.start;
    if (Number.isFinite(length) && length > 0 && position >= loop.end) {
      return loop.start + ((position - loop.start) % length);
    }
    return position;
  }
  if (repeatOne && duration > 0 && position >= duration) return position % duration;
  return position;
}

/**
 * A random entry other than `current`, every other entry equally likely. `random` gives a
 * number in [0, 1).
 */
export function shuffleIndex(length: number, current: number, random: () => number): number {
  if (current < 0 || current >= length) return Math.floor(random() * length);
  const draw = Math.floor(random() * (length - 1));
  return draw >= current ? draw + 1 : draw;
}

export type RepeatMode = "none" | "all" | "one";

/** Where a step forward lands: an index, or null at the end of the queue (index there). */
export interface QueueStep {
  index: number;
  reachedEnd: boolean;
}

/** The entry after `current` in a queue of `length` (> 0) entries. */
export function nextIndex(
  length: number,
  current: number,
  shuffle: boolean,
  repeat: RepeatMode,
  random: () => number,
): QueueStep {
  if (shuffle && length > 1)
    return { index: shuffleIndex(length, current, random), reachedEnd: false };
  const following = current + 1;
  if (following < length) return { index: following, reachedEnd: false };
  if (repeat === "all") return { index: 0, reachedEnd: false };
  return { index: length - 1, reachedEnd: true };
}

/** The entry before `current`, wrapping from the first (or none) to the last. */
export function previousIndex(length: number, current: number): number {
  return current <= 0 ? length - 1 : Math.min(current, length) - 1;
}

/** The tempo range a detected or true tempo is folded into. */
export const TEMPO_RANGE = { min: 90, max: 180 } as const;

/** A tempo doubled or halved into 90-180 BPM; 0 for no usable tempo. */
export function foldTempo(bpm: number): number {
  if (!Number.isFinite(bpm) || bpm <= 0) return 0;
  let folded = bpm;
  while (folded < TEMPO_RANGE.min) folded *= 2;
  while (folded > TEMPO_RANGE.max) folded /= 2;
  return folded;
}

/** A seek target: finite, inside the track. */
export function seekTarget(time: number, duration: number): number {
  return clamp(Number.isFinite(time) ? time : 0, 0, Math.max(0, duration));
}
