import { describe, expect, it } from "vitest";
import {
  effectMix,
  effectParameters,
  effectTypeOf,
  filterSetting,
  returnLimiterCurve,
} from "./effectMath";

const EQUAL = Math.SQRT1_2;

describe("effect mix", () => {
  it.each([
    ["off", false, "echo", 0.5, { dry: 1, wet: EQUAL, ret: 0 }],
    ["off at depth 1", false, "flanger", 1, { dry: 1, wet: 1, ret: 0 }],
    ["on with no effect", true, "none", 0.5, { dry: 1, wet: EQUAL, ret: 0 }],
    ["echo at depth 0.5", true, "echo", 0.5, { dry: EQUAL, wet: EQUAL, ret: 1 }],
    ["reverb at depth 0", true, "reverb", 0, { dry: 1, wet: 0, ret: 1 }],
    ["flanger at depth 1", true, "flanger", 1, { dry: 0, wet: 1, ret: 1 }],
    ["echo-out", true, "echo-out", 0.3, { dry: 0, wet: 0, ret: 1 }],
  ] as const)("%s", (_name, enabled, type, depth, expected) => {
    const mix = effectMix(enabled, type, depth);
    expect(mix.dry).toBeCloseTo(expected.dry, 9);
    expect(mix.wet).toBeCloseTo(expected.wet, 9);
    expect(mix.ret).toBe(expected.ret);
  });

  it("takes an unknown effect name as no effect", () => {
    expect(effectTypeOf("phaser")).toBe("none");
    expect(effectTypeOf("echo-out")).toBe("echo-out");
  });
});

describe("effect parameters", () => {
  it.each([
    [
      "a half beat at 120 BPM",
      true,
      "echo",
      0.5,
      120,
      0.5,
      { echoDelay: 0.25, echoFeedback: 0.55 },
    ],
    ["echo-out at depth 0", true, "echo-out", 0, 120, 1, { echoDelay: 0.5, echoFeedback: 0.7 }],
    ["echo-out at depth 1", true, "echo-out", 1, 120, 1, { echoFeedback: 0.95 }],
    ["the effect off", false, "echo", 1, 120, 1, { echoFeedback: 0 }],
    ["4 beats at 60 BPM, the longest line", true, "echo", 0.5, 60, 4, { echoDelay: 4 }],
    ["8 beats at 60 BPM, capped", true, "echo", 0.5, 60, 8, { echoDelay: 4 }],
    ["1/8 beat at 180 BPM, sweep capped", true, "flanger", 1, 180, 0.125, { flangerRate: 10 }],
    ["a 2 s beat", true, "flanger", 0.5, 120, 4, { flangerRate: 0.5, flangerSweep: 0.002 }],
    ["flanger feedback", true, "flanger", 0.5, 120, 1, { flangerFeedback: 0.75 }],
  ] as const)("%s", (_name, enabled, type, depth, bpm, beat, expected) => {
    const parameters = effectParameters(enabled, type, depth, bpm, beat);
    for (const [key, value] of Object.entries(expected)) {
      expect(parameters[key as keyof typeof parameters]).toBeCloseTo(value, 9);
    }
  });
});

describe("DJ filter cutoff", () => {
  it.each([
    [0, "lowpass", 50],
    [0.25, "lowpass", 1095.45],
    [0.49, "lowpass", 21212],
    [0.51, "highpass", 56.57],
    [0.75, "highpass", 1095.45],
    [1, "highpass", 24000],
    [-1, "lowpass", 50],
    [2, "highpass", 24000],
  ] as const)("at %f is a %s at %f Hz (48 kHz)", (value, type, frequency) => {
    const setting = filterSetting(value, 48_000);
    expect(setting.type).toBe(type);
    expect(setting.q).toBe(1.5);
    expect(Math.abs((setting.frequency ?? 0) - frequency) / frequency).toBeLessThan(0.001);
  });

  it("is off at exactly 0.5 and leaves the cutoff alone", () => {
    expect(filterSetting(0.5, 48_000)).toEqual({ type: "allpass", frequency: null, q: 0 });
  });
});

describe("return limiter", () => {
  it("passes half scale exactly and never reaches full scale", () => {
    const curve = returnLimiterCurve(4097);
    const at = (x: number) => curve[Math.round(((x + 1) / 2) * 4096)]!;
    expect(at(0.25)).toBeCloseTo(0.25, 6);
    expect(at(-0.5)).toBeCloseTo(-0.5, 6);
    expect(at(1)).toBeLessThan(0.9);
    expect(at(-1)).toBeGreaterThan(-0.9);
    for (let i = 1; i < curve.length; i++) expect(curve[i]).toBeGreaterThanOrEqual(curve[i - 1]!);
  });
});
