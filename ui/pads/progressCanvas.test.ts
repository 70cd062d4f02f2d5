import { describe, expect, it } from "vitest";
import { barChange, progressPixels } from "./progressCanvas";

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
