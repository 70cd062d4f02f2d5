import { describe, expect, it } from "vitest";
import { barChange, meterSegments, progressPixels } from "./progressCanvas";

describe("progress pixels of a 224 px cell", () => {
  // The bar spans the cell; the playhead spans the waveform, 12 px in from either side.
  it.each([
    [0, 1, { fill: 0, head: 12 }],
    [0.5, 1, { fill: 112, head: 112 }],
    [1, 1, { fill: 224, head: 212 }],
    [0.5, 2, { fill: 224, head: 224 }],
    [1.7, 1, { fill: 224, head: 212 }],
    [-0.2, 1, { fill: 0, head: 12 }],
    [NaN, 1, { fill: 0, head: 12 }],
  ])("progress %f at pixel ratio %d", (progress, ratio, expected) => {
    expect(progressPixels(progress, 224, ratio)).toEqual(expected);
  });
});

describe("the stretch of the bar a move changes", () => {
  it.each([
    [40, 43, { x: 40, width: 3, fill: true }],
    [40, 40, { x: 40, width: 0, fill: true }],
    [224, 5, { x: 5, width: 219, fill: false }], // a loop starting over gives its bar back
    [0, 224, { x: 0, width: 224, fill: true }],
  ])("from %d to %d", (last, next, expected) => {
    expect(barChange(last, next)).toEqual(expected);
  });
});

describe("the meter's segments in a 224 px cell", () => {
  const segments = meterSegments(224);

  it("fill the row between the insets with 2 px gaps, in equal widths", () => {
    expect(segments).toHaveLength(14);
    expect(segments[0]!.x).toBe(8);
    const last = segments[13]!;
    expect(last.x + last.width).toBeCloseTo(224 - 8, 6);
    for (let t = 1; t < 14; t++) {
      expect(segments[t]!.x - (segments[t - 1]!.x + segments[t - 1]!.width)).toBeCloseTo(2, 6);
      expect(segments[t]!.width).toBeCloseTo(segments[0]!.width, 6);
    }
  });

  it("stand on the row's foot 24 px up and climb from 35 % to all of its 6 px", () => {
    for (const box of segments) expect(box.top - box.height).toBeCloseTo(24, 6);
    expect(segments[0]!.height).toBeCloseTo(6 * 0.35, 6);
    expect(segments[13]!.height).toBeCloseTo(6, 6);
  });
});
