import { describe, expect, it } from "vitest";
import { solidColor, threeBandBars, waveformColor } from "./waveformColor";

describe("waveformColor", () => {
  it.each([
    // style, rate, bright, colour
    ["fire", 0, true, "hsl(60, 100%, 40%)"],
    ["ice", 0, true, "hsl(240, 90%, 40%)"],
    ["spectral", 0, true, "hsl(0, 95%, 50%)"],
    ["fire", 0.3, true, "hsl(15, 100%, 65%)"],
    ["ice", 0.3, true, "hsl(190, 90%, 90%)"],
    ["spectral", 0.3, true, "hsl(240, 95%, 75%)"],
    ["fire", 0, false, "hsl(60, 100%, 20%)"],
    ["ice", 0.3, false, "hsl(190, 90%, 50%)"],
    ["spectral", 0.3, false, "hsl(240, 50%, 45%)"],
    // A third of the way: hue and lightness are cut to whole numbers, not rounded.
    ["fire", 0.1, true, "hsl(45, 100%, 48%)"],
    ["ice", 0.1, false, "hsl(223, 90%, 30%)"],
    ["spectral", 0.1, true, "hsl(80, 95%, 58%)"],
  ])("%s at rate %s, bright %s, is %s", (style, rate, bright, expected) => {
    expect(waveformColor(rate, style, bright)).toBe(expected);
  });

  it("saturates at a rate of 0.3 in every style", () => {
    for (const style of ["fire", "ice", "spectral"]) {
      for (const bright of [true, false]) {
        expect(waveformColor(0.9, style, bright)).toBe(waveformColor(0.3, style, bright));
      }
    }
  });

  it("draws the stored default, an empty value and unknown values as spectral", () => {
    for (const style of ["prism", "", "sparkle", "solid", "threeband"]) {
      expect(waveformColor(0.17, style, true)).toBe(waveformColor(0.17, "spectral", true));
      expect(waveformColor(0.17, style, false)).toBe(waveformColor(0.17, "spectral", false));
    }
  });
});

describe("threeBandBars", () => {
  it("lets blue dominate a column without crossings and white a bright one", () => {
    expect(threeBandBars(0, true).map((bar) => bar.scale)).toEqual([1, 0.25, 0.05]);
    const bright = threeBandBars(0.6, true).map((bar) => bar.scale);
    expect(bright[0]).toBe(1);
    expect(bright[1]).toBeCloseTo(0.85);
    expect(bright[2]).toBeCloseTo(0.75);
  });

  it("dims not yet played columns to opacity 0.3", () => {
    expect(threeBandBars(0, true).map((bar) => bar.color)).toEqual([
      "rgb(0, 80, 255)",
      "rgb(255, 140, 0)",
      "rgb(255, 255, 255)",
    ]);
    expect(threeBandBars(0, false).map((bar) => bar.color)).toEqual([
      "rgba(0, 80, 255, 0.3)",
      "rgba(255, 140, 0, 0.3)",
      "rgba(255, 255, 255, 0.3)",
    ]);
  });
});

describe("solidColor", () => {
  it("uses the primary token, and the default primary when the token is empty", () => {
    expect(solidColor("200 50% 40%", true)).toBe("hsl(200 50% 40%)");
    expect(solidColor("", true)).toBe("hsl(217 91% 60%)");
    expect(solidColor("  ", false)).toBe("hsl(217 91% 60% / 0.35)");
  });
});
