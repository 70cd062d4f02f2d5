import { afterEach, describe, expect, it } from "vitest";
import { musicPlayer, type PlayerTrack } from "../music";
import { DEFAULT_SETTINGS, useSettings } from "../state/settings";
import { forEachBeat, gridSnap, snapToGrid } from "./beatGrid";

describe("snapToGrid", () => {
  it.each([
    // time, bpm, offset, quantize, expected
    [0.5, 120, 0.25, true, 0.75], // halfway between beats goes to the later one
    [0, 120, 0.25, true, 0.25],
    [0.2, 60, 0.8, true, 0], // nearest beat at -0.2 s is held at 0
    [1.37, 120, 0.1, true, 1.6],
    [1.37, 0, 0.1, true, 1.37], // no tempo, no grid
    [1.37, 120, 0.1, false, 1.37], // quantize off
    [-0.25, 120, 0, true, 0], // -0.5 beat rounds up to beat 0
  ])("%s s at %s bpm from %s (quantize %s) gives %s", (time, bpm, offset, quantize, expected) => {
    expect(snapToGrid(time, bpm, offset, quantize)).toBeCloseTo(expected, 9);
  });
});

describe("gridSnap against the loaded track", () => {
  afterEach(() => {
    musicPlayer.track = null;
    useSettings.setState({ quantizeEnabled: DEFAULT_SETTINGS.quantizeEnabled });
  });

  const load = (bpm: number, gridOffset?: number) => {
    musicPlayer.track = { id: "t", bpm, gridOffset } as PlayerTrack;
  };

  it("snaps to the player's track grid, 0 offset when it carries none, only with quantize on", () => {
    expect(gridSnap(1.37)).toBe(1.37); // nothing loaded
    load(120, 0.1);
    expect(gridSnap(1.37)).toBeCloseTo(1.6, 9);
    load(120);
    expect(gridSnap(1.37)).toBeCloseTo(1.5, 9);
    useSettings.setState({ quantizeEnabled: false });
    expect(gridSnap(1.37)).toBe(1.37);
  });
});

describe("forEachBeat", () => {
  it("lists the beats of a 7 s window at 2 s, 120 bpm, offset 2: bars 0 and 1 at 0 s and 2 s", () => {
    const beats: [number, boolean, number][] = [];
    forEachBeat(2 - 3.5, 2 + 3.5, 120, 2, (time, isBar, bar) => beats.push([time, isBar, bar]));
    expect(beats[0]).toEqual([0, true, 0]);
    expect(beats.map(([time]) => time)).toEqual(
      Array.from({ length: 12 }, (_, k) => k * 0.5), // 0 .. 5.5, nothing below 0
    );
    expect(beats.find(([time]) => time === 2)).toEqual([2, true, 1]);
    expect(beats.filter(([, isBar]) => isBar).map(([time]) => time)).toEqual([0, 2, 4]);
  });

  it.each([
    ["no tempo", 0, 0, 10],
    ["a tempo of 1e9 over a whole track", 1e9, 0, 600],
    ["a tempo of 1e300", 1e300, 0, 600],
    ["a beat grid offset far beyond the window", 120, -1e300, 10],
  ])("draws nothing with %s", (_, bpm, offset, end) => {
    let count = 0;
    forEachBeat(0, end, bpm, offset, () => count++);
    expect(count).toBe(0);
  });
});
