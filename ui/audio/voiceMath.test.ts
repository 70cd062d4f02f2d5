import { describe, expect, it } from "vitest";
import { DEFAULT_PAD_SETTINGS } from "../state/padRecords";
import { meterLevel, planVoice, playRegion, reverbMix, voiceProgress } from "./voiceMath";

describe("playRegion", () => {
  it.each([
    ["the whole clip by default", 2, 0, undefined, 0, 2],
    ["from the start offset to the end", 2, 0.5, undefined, 0.5, 1.5],
    ["up to the end offset", 2, 0.5, 1.25, 0.5, 0.75],
    ["the last 10 ms for a start beyond the end", 2, 5, undefined, 1.99, 0.01],
    ["from 0 for a negative start", 2, -1, undefined, 0, 2],
    ["to the end for end offset 0", 2, 0, 0, 0, 2],
    ["to the end for an end offset before the start", 2, 1, 0.5, 1, 1],
    ["to the end for an end offset equal to the start", 2, 1, 1, 1, 1],
    ["no further than the clip for an end offset past it", 2, 1, 9, 1, 1],
    ["all of a clip shorter than 10 ms", 0.004, 0.003, undefined, 0, 0.004],
  ])("plays %s", (_name, duration, startOffset, endOffset, start, length) => {
    const region = playRegion(duration, startOffset, endOffset);
    expect(region.start).toBeCloseTo(start, 12);
    expect(region.length).toBeCloseTo(length, 12);
  });
});

describe("planVoice", () => {
  it("rises over 1 ms with the stored pad defaults, and over 50 ms when no attack is given", () => {
    expect(planVoice(1, { ...DEFAULT_PAD_SETTINGS }, false).rise).toBe(0.001);
    expect(planVoice(1, {}, false).rise).toBe(0.05);
  });

  it.each([
    ["fade-in 0.5 with attack 0", { attack: 0, fadeIn: 0.5 }, 0.5],
    ["attack longer than the fade-in", { attack: 0.3, fadeIn: 0.1 }, 0.3],
    ["neither", { attack: 0, fadeIn: 0 }, 0.001],
  ])("takes the longest rise: %s", (_name, settings, rise) => {
    expect(planVoice(2, settings, false).rise).toBe(rise);
  });

  it.each([
    ["holds, then falls over the fade-out", { fadeOut: 0.5 }, false, { from: 1.5, to: 2 }],
    [
      "falls right after a rise longer than the gap",
      { fadeOut: 1.97 },
      false,
      { from: 0.05, to: 2 },
    ],
    [
      "falls from the rise when the fade-out outlasts the region",
      { fadeOut: 5 },
      false,
      { from: 0.05, to: 2 },
    ],
    ["has no fall without a fade-out", { fadeOut: 0 }, false, null],
    ["has no fall in a loop", { fadeOut: 0.5 }, true, null],
    [
      "falls at the end of an end-offset region",
      { fadeOut: 0.25, endOffset: 1 },
      false,
      { from: 0.75, to: 1 },
    ],
  ])("%s", (_name, settings, loop, fall) => {
    const plan = planVoice(2, settings, loop);
    if (fall === null) {
      expect(plan.fall).toBeNull();
    } else {
      expect(plan.fall?.from).toBeCloseTo(fall.from, 12);
      expect(plan.fall?.to).toBeCloseTo(fall.to, 12);
    }
  });

  it("reckons the fade-out and progress in heard time at another pitch", () => {
    const plan = planVoice(2, { pitch: 2, fadeOut: 0.25, startOffset: 0.5 }, false);
    expect(plan.region).toEqual({ start: 0.5, length: 1.5 });
    expect(plan.soundingSeconds).toBe(0.75);
    expect(plan.fall).toEqual({ from: 0.5, to: 0.75 });
    expect(plan.durationMs).toBe(750);
    expect(plan.playbackRate).toBe(2);
  });

  it("gives a very short voice 100 ms of progress", () => {
    expect(planVoice(0.02, {}, false).durationMs).toBe(100);
  });

  it("clamps the pan and the reverb", () => {
    const plan = planVoice(1, { pan: -1.5, reverb: 1.5 }, false);
    expect(plan.pan).toBe(-1);
    expect({ dry: plan.dry, send: plan.send }).toEqual({ dry: 0.5, send: 0.5 });
  });
});

describe("reverbMix", () => {
  it.each([
    [0, 1, 0],
    [0.5, 0.75, 0.25],
    [1, 0.5, 0.5],
    [-0.2, 1, 0],
  ])("reverb %s gives dry %s and send %s", (reverb, dry, send) => {
    expect(reverbMix(reverb)).toEqual({ dry, send });
  });
});

describe("meterLevel", () => {
  const window256 = (sample: (i: number) => number) =>
    Uint8Array.from({ length: 256 }, (_, i) => sample(i));

  it.each([
    ["silence", () => 128, 0],
    ["a full-scale square wave, capped", (i: number) => (i % 2 ? 255 : 0), 1],
    ["a constant quarter scale", () => 160, 0.8],
    ["rms 0.3125 exactly at full", () => 168, 1],
  ])("reads %s", (_name, sample, level) => {
    expect(meterLevel(window256(sample))).toBeCloseTo(level, 12);
  });

  it("reads only the first 128 bytes of the window", () => {
    expect(meterLevel(window256((i) => (i < 128 ? 128 : 255)))).toBe(0);
  });
});

describe("voiceProgress", () => {
  it.each([
    ["a one-shot half way", 500, 1000, false, 0.5],
    ["a one-shot past its end", 2500, 1000, false, 1],
    ["a loop in its third pass", 2250, 1000, true, 0.25],
    ["a loop at the start of a pass", 2000, 1000, true, 0],
  ])("%s", (_name, elapsed, duration, loop, progress) => {
    expect(voiceProgress(elapsed, duration, loop)).toBe(progress);
  });
});
