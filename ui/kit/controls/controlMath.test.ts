import { describe, expect, it } from "vitest";
import {
  knobDragValue,
  marqueeOverflows,
  resizeWithin,
  sliderKeyValue,
  snapToStep,
  valueFraction,
} from "./controlMath";

describe("knobDragValue", () => {
  // Range 0..3, step 0.1: 150 px of travel spans the whole range.
  it.each([
    ["50 px up from 0.3", 0.3, -50, 1.3],
    ["200 px up from 0.3 stops at the top", 0.3, -200, 3],
    ["10 px down from 0 stops at the bottom", 0, 10, 0],
    ["no movement keeps the value", 1.7, 0, 1.7],
    ["1 px up snaps back to the grid", 1, -1, 1],
    ["3 px up reaches the next step", 1, -3, 1.1],
    ["75 px down from the top", 3, 75, 1.5],
  ])("%s", (_name, startValue, movedY, expected) => {
    expect(knobDragValue({ startValue, startY: 400 }, 400 + movedY, 0, 3, 0.1)).toBe(expected);
  });

  it("snaps to multiples of the step, then holds the range", () => {
    // -12..12 in whole steps: 25 px up is 4 from 0.
    expect(knobDragValue({ startValue: 0, startY: 0 }, -25, -12, 12, 1)).toBe(4);
    // A range that starts off the grid: multiples of 0.5 from zero, held at 0.2.
    expect(knobDragValue({ startValue: 0.2, startY: 0 }, 1, 0.2, 2, 0.5)).toBe(0.2);
  });
});

describe("sliderKeyValue", () => {
  it.each([
    ["ArrowRight", 50, 51],
    ["ArrowUp", 50, 51],
    ["ArrowLeft", 50, 49],
    ["ArrowDown", 50, 49],
    ["Home", 50, 0],
    ["End", 50, 100],
    ["ArrowRight", 100, 100],
    ["ArrowLeft", 0, 0],
    ["Enter", 50, undefined],
    ["a", 50, undefined],
  ])("%s from %s gives %s", (key, value, expected) => {
    expect(sliderKeyValue(key, value, 0, 100, 1)).toBe(expected);
  });

  it("steps on the grid that starts at min, without float residue", () => {
    expect(sliderKeyValue("ArrowRight", 0.7, 0, 2, 0.1)).toBe(0.8);
    expect(sliderKeyValue("ArrowRight", 3, 1, 11, 2)).toBe(5);
    expect(sliderKeyValue("ArrowLeft", 4, 1, 11, 2)).toBe(3);
    expect(sliderKeyValue("End", 4, 1, 11, 2)).toBe(11);
  });
});

describe("resizeWithin", () => {
  // The navigation width: stored between 76 and 152 px.
  it.each([
    ["60 px right from the default", 96, 60, 152],
    ["40 px back from the top", 152, -40, 112],
    ["far left", 96, -500, 76],
    ["a stored width below the range, first moved", 50, 2, 76],
    ["inside the range", 100, 4, 104],
  ])("%s", (_name, size, delta, expected) => {
    expect(resizeWithin(size, delta, 76, 152)).toBe(expected);
  });
});

describe("drawing helpers", () => {
  it("places a value along its range", () => {
    expect(valueFraction(30, 0, 90)).toBeCloseTo(1 / 3);
    expect(valueFraction(-5, 0, 10)).toBe(0);
    expect(valueFraction(15, 0, 10)).toBe(1);
    expect(valueFraction(1, 1, 1)).toBe(0);
  });

  it("snaps without float residue", () => {
    expect(snapToStep(1.3000000000000003, 0.1)).toBe(1.3);
    expect(snapToStep(0.07, 0.05)).toBe(0.05);
    expect(snapToStep(7, 0)).toBe(7);
  });

  it("scrolls a marquee only past 2 px of overflow", () => {
    expect(marqueeOverflows(101, 100)).toBe(false);
    expect(marqueeOverflows(102, 100)).toBe(false);
    expect(marqueeOverflows(103, 100)).toBe(true);
  });
});
