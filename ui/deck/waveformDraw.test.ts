import { describe, expect, it } from "vitest";
import { overviewColumn, overviewHeadPixel, type ShapedColumn } from "./waveformDraw";

/** A series of `n` columns with the same largest, smallest and rate. */
const flat = (n: number, largest: number, smallest: number, rate: number) => {
  const peaks = new Float32Array(n * 3);
  for (let c = 0; c < n; c++) peaks.set([largest, smallest, rate], c * 3);
  return peaks;
};

const column = (): ShapedColumn => ({ top: 0, bottom: 0, rate: 0 });

describe("overview pixel columns", () => {
  it("shapes the mean extent by 1.2 × v^1.5, held to ±1", () => {
    const out = overviewColumn(flat(4000, 0.25, -0.25, 0.1), 0, 800, column());
    expect(out.top).toBeCloseTo(1.2 * 0.125, 6);
    expect(out.bottom).toBeCloseTo(-1.2 * 0.125, 6);
    expect(out.rate).toBeCloseTo(0.1, 6);
    const loud = overviewColumn(flat(4000, 1, -1, 0), 0, 800, column());
    expect([loud.top, loud.bottom]).toEqual([1, -1]);
  });

  it("averages the peak columns under a pixel", () => {
    const peaks = flat(4000, 0, 0, 0);
    peaks.set([1, -1, 0.3], 0); // one loud column among the five of pixel 0 at 800 px
    const out = overviewColumn(peaks, 0, 800, column());
    expect(out.top).toBeCloseTo(1.2 * Math.pow(0.2, 1.5), 6);
    expect(out.rate).toBeCloseTo(0.06, 6);
  });

  it("leaves pixels without a peak column empty when wider than the series", () => {
    const peaks = flat(4000, 0.5, -0.5, 0.2);
    const empties = [];
    for (let x = 0; x < 5000; x++) {
      if (overviewColumn(peaks, x, 5000, column()).top === 0) empties.push(x);
    }
    expect(empties.length).toBe(1000);
    const out = overviewColumn(peaks, 0, 5000, { top: 9, bottom: 9, rate: 9 });
    expect(out).toEqual({ top: 0, bottom: 0, rate: 0 });
  });
});

describe("overview play head pixel", () => {
  it.each([
    // time, duration, width, ratio, pixel
    [0, 240, 600, 1, 0],
    [120, 240, 600, 1, 300],
    [120.1, 240, 600, 1, 300], // a tenth of a second on a long track: the same pixel
    [120.3, 240, 600, 1, 301],
    [120.1, 240, 600, 2, 601], // a denser display sees the move sooner
    [240, 240, 600, 1, 600],
    [5, 0, 600, 1, -1], // nothing loaded
  ])(
    "at %s s of %s s over %s px (ratio %s) lies on pixel %s",
    (time, duration, width, ratio, pixel) => {
      expect(overviewHeadPixel(time, duration, width, ratio)).toBe(pixel);
    },
  );
});
