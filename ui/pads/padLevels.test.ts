import { describe, expect, it } from "vitest";
import { activePadIds, levelOfKey } from "./padLevels";

const reading = new Map([
  [1, { level: 0.2, progress: 0.5, padId: "0-5" }],
  [2, { level: 0.6, progress: 0.1, padId: "0-5" }],
  [3, { level: 0.3, progress: 0.9, padId: "1-5" }],
  [4, { level: 0.9, progress: 0.2, padId: "editor-preview" }],
  [5, { level: 0.4, progress: 0.2, padId: "10-12" }],
]);

describe("pad levels", () => {
  it("finds the sounding pads of one bank only", () => {
    expect([...activePadIds(reading, 0)]).toEqual([5]);
    expect([...activePadIds(reading, 1)]).toEqual([5]);
    expect([...activePadIds(reading, 10)]).toEqual([12]);
    expect([...activePadIds(reading, 3)]).toEqual([]);
  });

  it("takes the largest level and progress over the voices of a key", () => {
    expect(levelOfKey(reading, "0-5")).toEqual({ level: 0.6, progress: 0.5 });
    expect(levelOfKey(reading, "2-0")).toEqual({ level: 0, progress: 0 });
  });
});
