import { describe, expect, it } from "vitest";
import { fileStem, planSlots, sizeText } from "./padAssignment";

/** A bank of 16 with the given slots loaded. */
const bankWithLoaded = (...loaded: number[]) =>
  Array.from({ length: 16 }, (_, slot) => !loaded.includes(slot));

describe("planSlots", () => {
  it.each([
    ["three files on slot 4 skip the loaded slot 5", bankWithLoaded(5), 3, 4, [4, 6, 7], 0],
    ["without a slot, the first empty one", bankWithLoaded(0, 1), 2, undefined, [2, 3], 0],
    [
      "twenty files on an empty bank fill all sixteen and leave four",
      bankWithLoaded(),
      20,
      undefined,
      Array.from({ length: 16 }, (_, slot) => slot),
      4,
    ],
    [
      "once the empty slots run out, the following slots are written",
      bankWithLoaded(13, 14, 15),
      4,
      11,
      [11, 12, 13, 14],
      0,
    ],
    ["a start on the last slot takes one file", bankWithLoaded(), 3, 15, [15], 2],
    [
      "a full bank without a slot starts at slot 0",
      bankWithLoaded(...Array.from({ length: 16 }, (_, slot) => slot)),
      2,
      undefined,
      [0, 1],
      0,
    ],
    ["a slot past the bank starts at the first empty one", bankWithLoaded(0), 1, 40, [1], 0],
  ])("%s", (_name, empty, count, first, slots, unassigned) => {
    expect(planSlots(empty, count, first)).toEqual({ slots, unassigned });
  });
});

describe("file naming", () => {
  it.each([
    ["Kick.Hard.wav", "Kick.Hard"],
    ["Snare.Tight.wav", "Snare.Tight"],
    ["noext", "noext"],
  ])("%s is labelled %s", (name, stem) => {
    expect(fileStem(name)).toBe(stem);
  });

  it.each([
    [500, "1 KB"],
    [0, "1 KB"],
    [1535, "1 KB"],
    [1536, "2 KB"],
    [2_000_000, "1953 KB"],
  ])("%s bytes show as %s", (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});
