import { describe, expect, it, vi } from "vitest";
import { clamp, cn, countOf, formatTime, isAudioFile, newId } from "./helpers";

describe("formatTime", () => {
  it.each([
    [187.25, "3:07", "03:07.250"],
    [0, "0:00", "00:00.000"],
    [-0, "0:00", "00:00.000"],
    [-1, "0:00", "00:00.000"],
    [NaN, "0:00", "00:00.000"],
    [Infinity, "0:00", "00:00.000"],
    [59.999, "0:59", "00:59.999"],
    [3600, "60:00", "60:00.000"],
    [3725, "62:05", "62:05.000"],
    [0.0005, "0:00", "00:00.000"],
    [1.001, "0:01", "00:01.000"],
    [10.123, "0:10", "00:10.122"],
  ])("formats %s seconds", (seconds, plain, withMillis) => {
    expect(formatTime(seconds)).toBe(plain);
    expect(formatTime(seconds, true)).toBe(withMillis);
  });
});

describe("countOf", () => {
  it.each([
    [0, "0 tracks"],
    [1, "1 track"],
    [2, "2 tracks"],
  ])("counts %s", (count, text) => expect(countOf(count, "track")).toBe(text));
});

describe("clamp and cn", () => {
  it.each([
    [5, 0, 1, 1],
    [-5, 0, 1, 0],
    [0.5, 1, 0, 1],
  ])("clamps %s into [%s, %s]", (value, min, max, expected) => {
    expect(clamp(value, min, max)).toBe(expected);
  });

  it("keeps NaN", () => expect(clamp(NaN, 0, 1)).toBeNaN());

  it("joins only non-empty parts, keeping duplicates and inner spaces", () => {
    expect(cn()).toBe("");
    expect(cn("", false, null, undefined)).toBe("");
    expect(cn("a b", false, "c", "a b")).toBe("a b c a b");
  });
});

describe("isAudioFile", () => {
  it.each([
    ["Song.MP3", true],
    ["a.b.m4a", true],
    ["take.flac", true],
    ["mp3", false],
    ["track.mp3.txt", false],
    ["clip.opus", false],
    ["voice.aiff", false],
    ["song.mp3 ", false],
  ])("%s -> %s", (name, expected) => expect(isAudioFile(name)).toBe(expected));
});

describe("newId", () => {
  it("gives distinct version 4 UUIDs", () => {
    const a = newId();
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(newId()).not.toBe(a);
  });

  it("falls back to base 36 without UUID support", () => {
    vi.stubGlobal("crypto", {});
    try {
      expect(newId()).toMatch(/^[0-9a-z]+$/);
      expect(newId()).not.toBe(newId());
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
