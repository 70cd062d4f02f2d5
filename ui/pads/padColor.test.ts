import { describe, expect, it } from "vitest";
import { hexToRgb, rgbToHex, safePadColor, withChannel } from "./padColor";

describe("pad colours", () => {
  it.each([
    ["#22d3ee", [34, 211, 238]],
    ["#FFFFFF", [255, 255, 255]],
    ["red", [59, 130, 246]],
    ["#22D3E", [59, 130, 246]],
    ["#22D3EEFF", [59, 130, 246]],
  ])("reads %s as %j", (text, rgb) => {
    expect(hexToRgb(text)).toEqual(rgb);
  });

  it("writes upper-case hex with each channel held to 0..255", () => {
    expect(rgbToHex(34, 211, 238)).toBe("#22D3EE");
    expect(rgbToHex(-4, 300, 10)).toBe("#00FF0A");
  });

  it.each([
    ["#22d3ee", 0, "300", "#FFD3EE"],
    ["#22d3ee", 1, "letters", "#2200EE"],
    ["#22d3ee", 2, "", "#22D300"],
    ["#22d3ee", 0, "17px", "#11D3EE"],
    ["not a colour", 1, "0", "#3B00F6"],
  ] as const)("%s with channel %s typed as %j gives %s", (color, channel, text, expected) => {
    expect(withChannel(color, channel, text)).toBe(expected);
  });

  it("lets only # and six hex digits through to a style", () => {
    expect(safePadColor("#a855f7")).toBe("#a855f7");
    for (const hostile of ["red;background:url(x)", "#fff", "url(#x)", 12, undefined]) {
      expect(safePadColor(hostile)).toBe("#3B82F6");
    }
  });
});
