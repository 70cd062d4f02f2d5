import { describe, expect, it } from "vitest";
import { NO_BEATS, tempoOfSignal } from "./tempoDetector";

/**
 * 30 s of kick-like 80 Hz thumps on every beat at `bpm`; a swung track adds a softer hit
 * two thirds into each beat.
 */
interface KickOptions {
  rate?: number;
  swing?: boolean;
}

function kickTrack(bpm: number, { rate = 44100, swing = false }: KickOptions) {
  const seconds = 30;
  const data = new Float32Array(rate * seconds);
  const hit = (at: number, level: number) => {
    const from = Math.round(at * rate);
    const length = Math.round(0.08 * rate);
    for (let i = 0; i < length && from + i < data.length; i++) {
      data[from + i]! +=
        level * Math.exp((-5 * i) / length) * Math.sin((2 * Math.PI * 80 * i) / rate);
    }
  };
  const beat = 60 / bpm;
  for (let at = 0; at < seconds; at += beat) {
    hit(at, 0.8);
    if (swing) hit(at + (beat * 2) / 3, 0.4);
  }
  return data;
}

describe("tempo of a click track", () => {
  // [true tempo, options, expected]: outside 90-180 a tempo is reported by octaves inside it,
  // and both ends of the range, an octave apart, keep their own octave.
  it.each<[number, KickOptions, number]>([
    [70, {}, 140],
    [90, {}, 90],
    [90, { swing: true }, 90],
    [120, {}, 120],
    [120, { rate: 48000, swing: true }, 120],
    [170, {}, 170],
    [175, { swing: true }, 175],
    [180, {}, 180],
    [180, { swing: true }, 180],
    [180, { rate: 48000 }, 180],
    [185, {}, 92.5],
    [200, {}, 100],
  ])("%d BPM %o is found as %d", (bpm, options, expected) => {
    const rate = options.rate ?? 44100;
    expect(Math.abs(tempoOfSignal(kickTrack(bpm, options), rate) - expected)).toBeLessThan(0.5);
  });

  it("finds no beats in silence", () => {
    expect(() => tempoOfSignal(new Float32Array(44100 * 5), 44100)).toThrow(NO_BEATS);
  });
});

/** A seeded noise source, so that a failing case fails the same way every run. */
function noise(seed: number) {
  let state = seed;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 31 - 1;
  };
}

interface Pattern {
  /** Silence before the first beat, seconds. */
  lead?: number;
  /** Beats with a bass pad only, before the drums start and again halfway through. */
  intro?: number;
  breakdown?: number;
  /** Where the off-beat eighth falls inside the beat: 0.5 straight, 2/3 swung. */
  offbeat?: number;
  bass?: boolean;
}

/**
 * `seconds` of a drum pattern at `bpm`, unfiltered: kick on every beat, a snare body with
 * noise on beats 2 and 4, hats on the eighths and an off-beat bass note.
 */
function drumTrack(bpm: number, pattern: Pattern, seconds = 40, rate = 44100) {
  const { lead = 0, intro = 0, breakdown = 0, offbeat = 0.5, bass = false } = pattern;
  const data = new Float32Array(Math.round(rate * seconds));
  const random = noise(bpm);
  const hit = (at: number, length: number, level: number, sample: (t: number) => number) => {
    const from = Math.round(at * rate);
    const count = Math.round(length * rate);
    for (let i = 0; i < count && from + i < data.length; i++) {
      data[from + i]! += level * Math.exp((-5 * i) / count) * sample(i / rate);
    }
  };
  const tone = (hz: number) => (t: number) => Math.sin(2 * Math.PI * hz * t);
  const beat = 60 / bpm;
  const beats = Math.floor((seconds - lead) / beat);
  const breakFrom = Math.floor(beats / 2);
  for (let k = 0; k < beats; k++) {
    const at = lead + k * beat;
    // A held pad chord under the quiet parts: no onsets of its own beyond its start.
    if (k === 0 || k === breakFrom) hit(at, beat * Math.max(intro, breakdown), 0.2, tone(110));
    if (k < intro || (k >= breakFrom && k < breakFrom + breakdown)) continue;
    hit(at, 0.12, 0.8, (t) => Math.sin(2 * Math.PI * (50 + 60 * Math.exp(-30 * t)) * t));
    if (k % 2 === 1) hit(at, 0.15, 0.5, (t) => 0.6 * tone(180)(t) + 0.6 * random());
    hit(at, 0.03, 0.25, random);
    hit(at + beat * offbeat, 0.03, 0.2, random);
    if (bass) hit(at + beat * offbeat, beat * 0.4, 0.5, tone(55));
  }
  return data;
}

describe("tempo of a drum pattern", () => {
  // [tempo, pattern]: each found within half a BPM of its tempo folded into 90-180.
  it.each<[number, Pattern]>([
    [128, {}],
    [180, {}],
    [128, { bass: true }],
    [124, { offbeat: 2 / 3 }],
    [96, { offbeat: 2 / 3, bass: true }],
    [174, { lead: 3.3 }],
    [140, { intro: 16, breakdown: 16, lead: 1 }],
    [65, { bass: true }],
  ])("%d BPM %o", (bpm, pattern) => {
    const expected = bpm < 90 ? bpm * 2 : bpm;
    expect(tempoOfSignal(drumTrack(bpm, pattern), 44100)).toBeCloseTo(expected, 0);
  });
});
