import { describe, expect, it } from "vitest";
import { mediaElementLevels } from "./mediaVoice";

describe("the level and rate a media element is given", () => {
  it.each([
    [0.85, 1, 0.85, 1],
    [4, 20, 1, 16],
    [-3, 0, 0, 0.0625],
    [0, -2, 0, 0.0625],
    [Number.NaN, Number.POSITIVE_INFINITY, 1, 1],
    [Number.NEGATIVE_INFINITY, Number.NaN, 1, 1],
  ])("volume %d at rate %d plays as %d at %d", (volume, playbackRate, level, rate) => {
    expect(mediaElementLevels({ volume, playbackRate, loop: false })).toEqual({
      volume: level,
      playbackRate: rate,
    });
  });
});
