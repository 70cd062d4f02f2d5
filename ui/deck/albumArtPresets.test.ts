import { describe, expect, it } from "vitest";
import { artBlobs, artPresetIndex, trackIdHash } from "./albumArtPresets";

describe("album art preset", () => {
  it.each([
    ["abc", 2],
    [null, 0],
    ["", 0],
  ])("id %j takes preset %s", (id, preset) => {
    expect(artPresetIndex(id)).toBe(preset);
  });

  it("hashes by 31 modulo 2^32, so long ids stay whole numbers and repeat", () => {
    expect(trackIdHash("abc")).toBe(96354);
    const long = "fs-1700000000000-42-a-very-long-track-id-from-a-folder-scan";
    let expected = 0n;
    for (const c of long) expected = (expected * 31n + BigInt(c.charCodeAt(0))) % 2n ** 32n;
    expect(trackIdHash(long)).toBe(Number(expected));
    expect(artPresetIndex(long)).toBe(artPresetIndex(long));
  });

  it("places the six blobs of a 64 px tile", () => {
    expect(artBlobs(64).map(({ x, y, r }) => [x, y, r])).toEqual([
      [41, 3, 18],
      [22, 22, 31],
      [3, 41, 44],
      [48, 60, 25],
      [29, 15, 38],
      [10, 34, 19],
    ]);
  });
});
