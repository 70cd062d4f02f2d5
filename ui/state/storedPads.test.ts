import { describe, expect, it } from "vitest";
import { createDefaultPad, DEFAULT_PAD_SETTINGS, type Pad } from "./padRecords";
import { storedBank, storedPadSettings, withUniquePadIds } from "./storedPads";

describe("pad settings from a document or a file", () => {
  // [setting, given, kept as]
  it.each([
    ["pitch", 0, 0.5],
    ["pitch", -2, 0.5],
    ["pitch", 9, 2],
    ["pitch", 1.5, 1.5],
    ["volume", 3, 1],
    ["volume", -1, 0],
    ["pan", -4, -1],
    ["reverb", 2, 1],
    ["fadeIn", -1, 0],
    ["release", "long", 0],
    ["startOffset", -3, 0],
    ["endOffset", -3, 0],
  ])("keeps %s %j as %j", (setting, given, kept) => {
    const settings = storedPadSettings({ ...DEFAULT_PAD_SETTINGS, [setting]: given });
    expect(settings[setting as keyof typeof settings]).toBe(kept);
  });
});

describe("pad ids within a bank", () => {
  const withIds = (ids: unknown[]) => ids.map((id) => ({ ...createDefaultPad(0), id }) as Pad);

  it.each([
    ["unique ids", [3, 0, 1], [3, 0, 1]],
    ["a repeated id", [3, 1, 1], [3, 1, 0]],
    ["an id that is text", [3, "x", 1], [3, 0, 1]],
    ["an id above the last place", [16, 2], [0, 2]],
    ["a missing id", [undefined, 0], [1, 0]],
  ])("renumbers %s: %j gives %j", (_, ids, renumbered) => {
    expect(withUniquePadIds(withIds(ids)).map((pad) => pad.id)).toEqual(renumbered);
  });

  it("keeps ids up to the last place of a bank longer than 16", () => {
    const ids = [...Array(20).keys()].reverse();
    expect(withUniquePadIds(withIds(ids)).map((pad) => pad.id)).toEqual(ids);
  });

  it("numbers a stored bank's pads so that [3, 'x', 1, 1] reads as four distinct pads", () => {
    const bank = storedBank(withIds([3, "x", 1, 1]));
    expect(bank.map((pad) => pad.id)).toEqual([3, 1, 0, 2]);
  });
});
