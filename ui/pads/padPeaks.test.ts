import { describe, expect, it } from "vitest";
import { computePeaks } from "./padPeaks";

describe("computePeaks", () => {
  it("gives each bucket its largest magnitude and its crossings per sample", () => {
    // Two buckets of four samples; the last sample lies past the whole buckets and is ignored.
    const samples = Float32Array.from([0.1, -0.5, 0.2, 0.3, -0.2, -0.1, -0.4, -0.3, 0.9]);
    const peaks = computePeaks(samples, 2);
    expect(Array.from(peaks)).toEqual([
      0.5,
      2 / 4,
      // Each bucket starts from a previous sample of 0, so a negative first sample crosses.
      expect.closeTo(0.4, 6),
      1 / 4,
    ]);
    expect(peaks[0]).toBeCloseTo(0.5, 6);
  });

  it("counts a crossing at every sign change of an alternating signal", () => {
    const samples = Float32Array.from({ length: 8 }, (_, i) => (i % 2 ? -0.25 : 0.25));
    expect(Array.from(computePeaks(samples, 1))).toEqual([0.25, 7 / 8]);
  });

  it("gives silence, never NaN, for a clip shorter than one sample per bucket", () => {
    const peaks = computePeaks(Float32Array.from([0.8, -0.8, 0.8]), 4000);
    expect(peaks).toHaveLength(8000);
    expect(peaks.every((value) => value === 0)).toBe(true);
  });
});
