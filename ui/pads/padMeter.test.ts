import { describe, expect, it } from "vitest";
import { cellLitCount, stereoSegmentsLit } from "./padMeter";

describe("cell meter", () => {
  it.each([
    [0, 0],
    [(0.4 * 1) / 14, 0], // exactly a segment's step leaves it dark
    [(0.4 * 1) / 14 + 1e-9, 1],
    [0.2, 6], // 0.2 is exactly the seventh step
    [0.21, 7],
    [0.4, 13],
    [0.41, 14],
    [1, 14],
  ])("level %s lights %s segments", (level, lit) => {
    expect(cellLitCount(level)).toBe(lit);
  });
});

describe("stereo meter", () => {
  const row = (level: number, pan: number, side: "left" | "right") =>
    Array.from({ length: 16 }, (_, n) => stereoSegmentsLit(level, pan, n)[side]).filter(Boolean)
      .length;

  it.each([
    // level, pan, lit left, lit right
    [0, 0, 0, 0], // silence lights nothing
    [1, 0, 16, 16],
    [0.5, 0, 8, 8],
    [1, 1, 0, 16], // fully right: the left row stays dark
    [1, -0.5, 16, 8],
  ])("level %s at pan %s lights %s left and %s right", (level, pan, left, right) => {
    expect(row(level, pan, "left")).toBe(left);
    expect(row(level, pan, "right")).toBe(right);
  });
});
