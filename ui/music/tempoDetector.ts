// Tempo of a low-passed signal from the spacing of its loudest peaks: every interval between
// a peak and its next few peaks votes for a tempo, folded by octaves into one range.
//
// 90 and 180 BPM are both inside the range and an octave apart, so folding alone cannot tell
// them apart: every second, fourth and eighth beat of a 180 BPM track folds onto 90 and
// outvotes the beat itself. Votes are therefore grouped by octave class first, and the octave
// of the winning class is chosen afterwards from how often its own beat interval occurs.

import { TEMPO_RANGE } from "./playerMath";

/** At least this many peaks are looked for before the threshold stops falling. */
const MIN_PEAKS = 30;
/** Each peak is paired with this many following peaks. */
const NEIGHBOURS = 9;
/** After a peak, this much of the signal is skipped to get past it. */
const PEAK_SKIP_SECONDS = 0.25;
/** Thresholds fall from 95 % of the loudest sample in 5 % steps down to 30 %. */
const THRESHOLD_STEP = 0.05;
const LOWEST_THRESHOLD = 0.3;
/** A signal quieter than this has no beats to find. */
const SILENCE = 1e-3;
/** Tempos closer than this (BPM) share their votes. */
const NEIGHBOUR_BPM = 0.5;
/** The faster octave wins when its beat occurs at least this often relative to the slower. */
const FASTER_OCTAVE_SHARE = 0.5;

export const NO_BEATS = "The signal has no detectable beats";

/** Sample indices where the signal falls back below `threshold`, at most one per skip. */
function peaksAbove(samples: Float32Array, threshold: number, skip: number): number[] {
  const peaks: number[] = [];
  let above = false;
  for (let i = 0; i < samples.length; i++) {
    if (samples[i]! > threshold) {
      above = true;
    } else if (above) {
      above = false;
      peaks.push(i - 1);
      i += skip - 1;
    }
  }
  if (above) peaks.push(samples.length - 1);
  return peaks;
}

function loudestOf(samples: Float32Array): number {
  let loudest = 0;
  for (let i = 0; i < samples.length; i++) if (samples[i]! > loudest) loudest = samples[i]!;
  return loudest;
}

function peakSkip(sampleRate: number): number {
  return Math.max(1, Math.round(sampleRate * PEAK_SKIP_SECONDS));
}

/** The peaks at the highest threshold that finds enough of them. */
function findPeaks(samples: Float32Array, sampleRate: number): number[] {
  const loudest = loudestOf(samples);
  if (!(loudest > SILENCE)) return [];
  const skip = peakSkip(sampleRate);
  let peaks: number[] = [];
  for (
    let share = 1 - THRESHOLD_STEP;
    peaks.length < MIN_PEAKS && share >= LOWEST_THRESHOLD - 1e-9;
    share -= THRESHOLD_STEP
  ) {
    peaks = peaksAbove(samples, loudest * share, skip);
  }
  return peaks;
}

/** How many peak pairs lie each interval (in samples) apart. */
function countIntervals(peaks: number[]): Map<number, number> {
  const counts = new Map<number, number>();
  for (let i = 0; i < peaks.length; i++) {
    const last = Math.min(peaks.length - 1, i + NEIGHBOURS);
    for (let j = i + 1; j <= last; j++) {
      const interval = peaks[j]! - peaks[i]!;
      if (interval > 0) counts.set(interval, (counts.get(interval) ?? 0) + 1);
    }
  }
  return counts;
}

/** A tempo doubled or halved into [min, max): one value per octave class. */
function octaveClass(bpm: number): number {
  let folded = bpm;
  while (folded < TEMPO_RANGE.min) folded *= 2;
  while (folded >= TEMPO_RANGE.max) folded /= 2;
  return folded;
}

/** Distance of two octave classes, across the wrap from just below max to min. */
function classDistance(a: number, b: number): number {
  return Math.min(Math.abs(a - b), Math.abs(2 * a - b), Math.abs(a - 2 * b));
}

interface Vote {
  bpm: number;
  count: number;
}

/** The octave class with the most votes, neighbours within half a BPM counting in part. */
function winningClass(votes: Vote[]): number {
  const classes = new Map<number, number>();
  for (const { bpm, count } of votes) {
    const key = octaveClass(bpm);
    classes.set(key, (classes.get(key) ?? 0) + count);
  }
  let best = 0;
  let bestScore = -Infinity;
  for (const [key, count] of classes) {
    let score = count;
    for (const [other, otherCount] of classes) {
      if (other === key) continue;
      const distance = classDistance(key, other);
      if (distance < NEIGHBOUR_BPM) score += (1 - distance / NEIGHBOUR_BPM) * otherCount;
    }
    if (score > bestScore) {
      best = key;
      bestScore = score;
    }
  }
  return best;
}

/** Peak pairs whose own spacing is one beat at `bpm`. */
function support(votes: Vote[], bpm: number): number {
  let total = 0;
  for (const vote of votes) if (Math.abs(vote.bpm - bpm) < NEIGHBOUR_BPM) total += vote.count;
  return total;
}

function votesOf(peaks: number[], sampleRate: number): Vote[] {
  return [...countIntervals(peaks)].map(([interval, count]) => ({
    bpm: (60 * sampleRate) / interval,
    count,
  }));
}

/**
 * The tempo in BPM within 90-180 of a mono signal, normally low-passed so that the kick and
 * bass carry the beat. Throws `NO_BEATS` when no peaks stand out.
 */
export function tempoOfSignal(samples: Float32Array, sampleRate: number): number {
  const peaks = findPeaks(samples, sampleRate);
  const votes = votesOf(peaks, sampleRate);
  if (votes.length === 0) throw new Error(NO_BEATS);
  const found = winningClass(votes);
  // The class's tempos that lie in the range, give or take the vote window: near the bottom
  // of the range both it and its double qualify.
  const candidates = [found / 2, found, found * 2].filter(
    (bpm) => bpm >= TEMPO_RANGE.min - NEIGHBOUR_BPM && bpm <= TEMPO_RANGE.max + NEIGHBOUR_BPM,
  );
  let tempo = candidates[0]!;
  if (candidates.length > 1) {
    const [slower, faster] = candidates as [number, number];
    // The loudest peaks may be every second beat only (a snare on the backbeat over kicks on
    // every beat): the octave is judged from every peak above the lowest threshold.
    const all = votesOf(
      peaksAbove(samples, loudestOf(samples) * LOWEST_THRESHOLD, peakSkip(sampleRate)),
      sampleRate,
    );
    const fast = support(all, faster);
    // Without a beat at either tempo (a slower pulse folded up) the fold's own choice stands:
    // doubling from below stops at the first tempo in the range.
    tempo = fast > 0 && fast >= FASTER_OCTAVE_SHARE * support(all, slower) ? faster : slower;
  }
  return Math.min(TEMPO_RANGE.max, Math.max(TEMPO_RANGE.min, tempo));
}
