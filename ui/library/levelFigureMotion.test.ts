import { describe, expect, it } from "vitest";
import { barScale, easeInOut } from "./levelFigureMotion";

describe("level figure motion", () => {
  it("eases in and out symmetrically between its ends", () => {
    expect(easeInOut(0)).toBeCloseTo(0, 4);
    expect(easeInOut(0.5)).toBeCloseTo(0.5, 4);
    expect(easeInOut(1)).toBeCloseTo(1, 4);
    expect(easeInOut(0.1)).toBeLessThan(0.1);
    expect(easeInOut(0.25) + easeInOut(0.75)).toBeCloseTo(1, 4);
  });

  it.each([
    ["before its delay: full height", 0.05, 1],
    ["at the start of the first swing: lowest", 0.1, 0.3],
    ["halfway up", 0.1 + 0.25, 0.65],
    ["at the top of the swing", 0.1 + 0.5, 1],
    ["coming back down halfway", 0.1 + 0.75, 0.65],
    ["back at the bottom", 0.1 + 1, 0.3],
  ])("%s", (_, seconds, scale) => {
    expect(barScale({ period: 0.5, delay: 0.1 }, seconds)).toBeCloseTo(scale, 3);
  });
});
