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
