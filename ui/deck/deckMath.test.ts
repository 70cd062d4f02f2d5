import { describe, expect, it } from "vitest";
import { snapFilterValue } from "../music/effectMath";
import {
  autoLoopSpan,
  beatAtKnob,
  beatKnobPosition,
  beatLabel,
  EFFECT_BEATS,
  filterLabel,
  LOOP_SIZES,
  loopSizeLabel,
  steppedLoopSize,
  tempoText,
  timeLabels,
} from "./deckMath";

describe("deck texts", () => {
  it.each([
    [127.6, "128 BPM"],
    [120, "120 BPM"],
    [0, "-- BPM"],
    [undefined, "-- BPM"],
    [-5, "-- BPM"],
  ])("tempo %s reads %s", (bpm, text) => {
    expect(tempoText(bpm)).toBe(text);
  });

  it.each([
    [0, 0, "0:00", "-0:00"],
    [7.9, 187, "0:07", "-2:59"],
    [65, 60, "1:05", "-0:00"],
    [Number.NaN, 30, "0:00", "-0:30"],
  ])("at %s of %s the corners read %s and %s", (current, duration, elapsed, left) => {
    expect(timeLabels(current, duration)).toEqual({ elapsed, left });
  });
});

describe("the filter knob", () => {
  it.each([
    [0, 0, "LPF"],
    [0.47, 0.47, "LPF"],
    [0.48, 0.5, "OFF"],
    [0.49, 0.5, "OFF"],
    [0.5, 0.5, "OFF"],
    [0.52, 0.5, "OFF"],
    [0.53, 0.53, "HPF"],
    [1, 1, "HPF"],
    [1.7, 1, "HPF"],
    [Number.NaN, 0.5, "OFF"],
  ])("turned to %s sets the filter to %s and reads %s", (knob, filter, label) => {
    expect(snapFilterValue(knob)).toBe(filter);
    expect(filterLabel(snapFilterValue(knob))).toBe(label);
  });
});

describe("loop sizes", () => {
  it("labels every size of the list", () => {
    expect(LOOP_SIZES.map(loopSizeLabel)).toEqual([
      "1/32",
      "1/16",
      "1/8",
      "1/4",
      "1/2",
      "1",
      "2",
      "4",
      "8",
      "16",
      "32",
      "64",
    ]);
  });

  it.each([
    [4, -1, 2],
    [4, 1, 8],
    [64, 1, 64],
    [1 / 32, -1, 1 / 32],
    [3, 1, 4], // 3 lies between 2 and 4; the first of a tie is taken
    [100, -1, 32],
  ])("from %s a step of %s gives %s", (bars, steps, expected) => {
    expect(steppedLoopSize(bars, steps)).toBe(expected);
  });

  it.each([
    ["4 bars at 120 BPM", 0, 4, 120, 0, { start: 0, end: 8, bars: 4 }],
    ["64 bars at 120 BPM", 2, 64, 120, 0, { start: 2, end: 130, bars: 64 }],
    ["1/32 bar at 128 BPM", 0, 1 / 32, 128, 0, { start: 0, end: 60 / 1024, bars: 1 / 32 }],
    ["past the track's end", 26, 4, 120, 30, { start: 26, end: 30, bars: 4 }],
    ["longer than 128 bars", 0, 500, 120, 0, { start: 0, end: 256, bars: 128 }],
  ])("%s", (_name, start, bars, bpm, duration, expected) => {
    const span = autoLoopSpan(start, bars, bpm, duration)!;
    expect(span.start).toBe(expected.start);
    expect(span.end).toBeCloseTo(expected.end, 12);
    expect(span.bars).toBe(expected.bars);
  });

  it.each([
    ["no tempo", 0, 4, 0, 30],
    ["a start that is not a number", Number.NaN, 4, 120, 30],
    ["a start at the track's end", 30, 4, 120, 30],
  ])("makes no loop with %s", (_name, start, bars, bpm, duration) => {
    expect(autoLoopSpan(start, bars, bpm, duration)).toBeNull();
  });
});

describe("the effect beat knob", () => {
  it("gives every beat at its sixth and back", () => {
    const beats = [0, 1, 2, 3, 4, 5, 6].map((sixth) => beatAtKnob(sixth / 6));
    expect(beats).toEqual([...EFFECT_BEATS]);
    expect(beats.map(beatLabel)).toEqual(["1/8", "1/4", "1/2", "3/4", "1", "2", "4"]);
    expect(beats.map(beatKnobPosition).map((x) => Math.round(x * 6))).toEqual([
      0, 1, 2, 3, 4, 5, 6,
    ]);
  });

  it("rounds a position a hair under its sixth to that sixth", () => {
    expect(beatAtKnob(0.49999999)).toBe(3 / 4);
    expect(beatAtKnob(5 / 6 - 1e-12)).toBe(2);
    expect(beatAtKnob(-0.2)).toBe(1 / 8);
    expect(beatAtKnob(1.3)).toBe(4);
  });

  it("shows a stored beat outside the list as its number, at the knob's start", () => {
    expect(beatLabel(3)).toBe("3");
    expect(beatKnobPosition(3)).toBe(0);
  });
});
