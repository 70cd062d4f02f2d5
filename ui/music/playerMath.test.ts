import { describe, expect, it } from "vitest";
import {
  foldTempo,
  nextIndex,
  normaliseLoopRegion,
  positionAt,
  previousIndex,
  rampSchedule,
  rateAt,
  seekTarget,
  shuffleIndex,
  steadySchedule,
  wrapPosition,
} from "./playerMath";

const RATE = 48_000;
const FRAME = 1 / RATE;

describe("loop region normalisation", () => {
  it.each([
    ["a region inside the track", 2, 6, 100, { start: 2, end: 6 }],
    ["a negative start", -2, 4, 100, { start: 0, end: 4 }],
    ["an end before the start", 5, 3, 100, { start: 5, end: 13 }],
    ["an end equal to the start", 5, 5, 100, { start: 5, end: 13 }],
    ["a non-finite end", 1, Infinity, 100, { start: 1, end: 9 }],
    ["a NaN start", NaN, 3, 100, { start: 0, end: 3 }],
    ["an end past the track", 95, 120, 100, { start: 95, end: 100 }],
    ["a default end past the track", 97, NaN, 100, { start: 97, end: 100 }],
    ["a start past the track", 150, 160, 100, { start: 100 - FRAME, end: 100 }],
    ["an unknown duration", 150, 160, 0, { start: 150, end: 160 }],
    ["a region shorter than a frame", 3, 3 + FRAME / 4, 100, { start: 3, end: 3 + FRAME }],
  ])("clamps %s", (_name, start, end, duration, expected) => {
    const region = normaliseLoopRegion(start, end, duration, RATE);
    expect(region.start).toBeCloseTo(expected.start, 9);
    expect(region.end).toBeCloseTo(expected.end, 9);
    expect(region.end - region.start).toBeGreaterThanOrEqual(FRAME - 1e-12);
  });
});

describe("position wrap", () => {
  const loop = { start: 10, end: 14 };
  it.each([
    ["before a loop", 8, loop, false, 100, 8],
    ["inside a loop", 12, loop, false, 100, 12],
    ["at a loop's end", 14, loop, false, 100, 10],
    ["past a loop's end, several passes", 23, loop, false, 100, 11],
    ["a loop taking precedence over repeat one", 105, loop, true, 100, 13],
    ["repeat one at the duration", 100, null, true, 100, 0],
    ["repeat one after two passes", 250.5, null, true, 100, 50.5],
    ["no repeat past the end", 120, null, false, 100, 120],
    ["repeat one with no duration", 5, null, true, 0, 5],
  ])("handles %s", (_name, position, region, repeatOne, duration, expected) => {
    expect(wrapPosition(position, region, repeatOne, duration)).toBeCloseTo(expected, 9);
  });
});

describe("rate schedule", () => {
  it("covers half the ramp's length during a vinyl start, then runs at full rate", () => {
    const start = rampSchedule(10, 5, 0, 1, 1, 0.5);
    expect(rateAt(start, 10)).toBe(0);
    expect(rateAt(start, 10.25)).toBeCloseTo(0.5);
    expect(positionAt(start, 10.25)).toBeCloseTo(5 + 0.0625);
    expect(positionAt(start, 10.5)).toBeCloseTo(5.25);
    expect(positionAt(start, 11.5)).toBeCloseTo(6.25);
    expect(rateAt(start, 12)).toBe(1);
  });

  it("brakes from a lower rate at the full slope, ending sooner", () => {
    const brake = rampSchedule(0, 20, 0.4, 0, 1, 0.8);
    // 0.4 falls at 1/0.8 per second: 0.32 s, covering 0.4 x 0.32 / 2.
    expect(rateAt(brake, 0.32)).toBeCloseTo(0);
    expect(positionAt(brake, 0.32)).toBeCloseTo(20.064);
    expect(positionAt(brake, 5)).toBeCloseTo(20.064);
  });

  it("holds a steady rate and ignores times before the anchor", () => {
    const steady = steadySchedule(3, 1, 1);
    expect(positionAt(steady, 5)).toBe(3);
    expect(positionAt(steady, 2)).toBe(1);
    expect(rampSchedule(0, 1, 0, 1, 1, 0)).toEqual(steadySchedule(0, 1, 1));
  });
});

describe("queue steps", () => {
  const never = () => 0;
  it.each([
    ["the first entry from none", 3, -1, false, "none", { index: 0, reachedEnd: false }],
    ["the following entry", 3, 0, false, "none", { index: 1, reachedEnd: false }],
    ["the end without repeat", 3, 2, false, "none", { index: 2, reachedEnd: true }],
    ["the end with repeat one", 3, 2, false, "one", { index: 2, reachedEnd: true }],
    ["a wrap with repeat all", 3, 2, false, "all", { index: 0, reachedEnd: false }],
    ["a single entry without repeat", 1, 0, false, "none", { index: 0, reachedEnd: true }],
    ["a single entry with repeat all", 1, 0, false, "all", { index: 0, reachedEnd: false }],
    ["a single entry with shuffle", 1, 0, true, "none", { index: 0, reachedEnd: true }],
  ] as const)("gives %s", (_name, length, current, shuffle, repeat, expected) => {
    expect(nextIndex(length, current, shuffle, repeat, never)).toEqual(expected);
  });

  it.each([
    [3, 0, 2],
    [3, -1, 2],
    [3, 2, 1],
    [1, 0, 0],
    [2, 9, 1],
  ])("steps back in a queue of %i from %i to %i", (length, current, expected) => {
    expect(previousIndex(length, current)).toBe(expected);
  });

  it("shuffles two entries to the other one always", () => {
    for (const u of [0, 0.25, 0.5, 0.99]) {
      expect(nextIndex(2, 0, true, "none", () => u).index).toBe(1);
      expect(nextIndex(2, 1, true, "none", () => u).index).toBe(0);
    }
  });

  it("draws every other entry equally often, never the current one", () => {
    // A seeded generator keeps the test repeatable.
    let seed = 12345;
    const random = () => {
      seed = (seed * 1103515245 + 12345) % 2 ** 31;
      return seed / 2 ** 31;
    };
    const length = 5;
    const current = 2;
    const draws = 50_000;
    const counts = new Array(length).fill(0);
    for (let i = 0; i < draws; i++) counts[shuffleIndex(length, current, random)]++;
    expect(counts[current]).toBe(0);
    const expected = draws / (length - 1);
    for (const [index, count] of counts.entries()) {
      if (index !== current) expect(Math.abs(count - expected) / expected).toBeLessThan(0.05);
    }
  });
});

describe("tempo folding and seek targets", () => {
  it.each([
    [70, 140],
    [89.9, 179.8],
    [90, 90],
    [180, 180],
    [181, 90.5],
    [400, 100],
    [0, 0],
    [-5, 0],
    [NaN, 0],
  ])("folds %f BPM to %f", (bpm, folded) => {
    expect(foldTempo(bpm)).toBeCloseTo(folded, 9);
  });

  it.each([
    [-3, 0],
    [50, 50],
    [500, 120],
    [NaN, 0],
    [Infinity, 0],
  ])("seeks %f in a 120 s track to %f", (time, expected) => {
    expect(seekTarget(time, 120)).toBe(expected);
  });
});
