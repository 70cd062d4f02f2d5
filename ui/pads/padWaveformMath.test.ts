import { describe, expect, it } from "vitest";
import { cellColumns, fadeGain } from "./padWaveformMath";

const region = { start: 1, end: 5, fadeIn: 1, fadeOut: 2 };

describe("fadeGain", () => {
  it.each([
    [0.5, 1], // before the region
    [1, 0],
    [1.5, 0.5],
    [2.5, 1],
    [4, 0.5],
    [5, 0],
    [6, 1], // after the region
  ])("at %s s is %s", (t, gain) => {
    expect(fadeGain(t, region)).toBeCloseTo(gain);
  });

  it("takes a negative fade as none", () => {
    expect(fadeGain(1.1, { start: 1, end: 5, fadeIn: -1, fadeOut: -1 })).toBe(1);
  });
});

describe("cellColumns", () => {
  // Eight buckets over 8 s: amplitudes 0.1 .. 0.8, rates 0 and 0.5 alternately.
  const peaks = Float32Array.from(
    Array.from({ length: 8 }, (_, b) => [(b + 1) / 10, b % 2 ? 0.5 : 0]).flat(),
  );
  const flat = { start: 0, end: 8, fadeIn: 0, fadeOut: 0 };

  it("folds buckets into at most one column per pixel, loudest and mean rate", () => {
    const columns = cellColumns(peaks, 8, flat, 4, 100);
    expect(columns).toHaveLength(4);
    expect(columns.map((column) => column.x)).toEqual([0, 1, 2, 3]);
    expect(columns[1]!.halfHeight).toBeCloseTo(0.45 * 100 * 0.4);
    expect(columns[1]!.rate).toBeCloseTo(0.25);
    expect(columns[0]!.width).toBe(1);
  });

  it("draws only the played region, across the whole width", () => {
    const columns = cellColumns(peaks, 8, { ...flat, start: 2, end: 4 }, 100, 100);
    expect(columns).toHaveLength(2);
    expect(columns[0]!.halfHeight).toBeCloseTo(45 * 0.3);
    expect(columns[1]!.x).toBe(50);
  });

  it.each([
    ["an end at the start", { ...flat, start: 3, end: 3 }],
    ["an end before the start", { ...flat, start: 3, end: 2 }],
    ["a start past the clip", { ...flat, start: 9, end: 8 }],
  ])("stays blank for %s", (_name, bounds) => {
    expect(cellColumns(peaks, 8, bounds, 100, 100)).toEqual([]);
  });

  it("ramps bars over a fade longer than the region", () => {
    const columns = cellColumns(peaks, 8, { ...flat, fadeIn: 16 }, 8, 100);
    expect(columns[0]!.halfHeight).toBe(0);
    expect(columns[4]!.halfHeight).toBeCloseTo(45 * 0.5 * (4 / 16));
  });
});
