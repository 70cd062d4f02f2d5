import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { musicPlayer, type PlayerTrack } from "../music";
import { CUE_COLORS, useCues } from "../state/cues";
import { DEFAULT_SETTINGS, useSettings } from "../state/settings";
import { DEFAULT_SHORTCUTS, useShortcuts } from "../state/shortcuts";
import { bindCueKey, cueAction, jumpToSlot, keyFace, setOrDeleteCue, slotCue } from "./hotCues";

const cuesOf = (trackId: string) => useCues.getState().cuesByTrack[trackId] ?? [];
const keyOf = (action: string) =>
  useShortcuts.getState().bindings.find((binding) => binding.action === action)?.key;

/** Loads a track into the player's fields at `position` seconds without any audio. */
function loadTrack(id: string, position: number, bpm = 0, gridOffset?: number) {
  musicPlayer.track = { id, bpm, gridOffset, durationSec: 60 } as PlayerTrack;
  musicPlayer.pausedAt = position;
  useCues.getState().setCurrentTrackId(id);
}

beforeEach(() => {
  useCues.setState({ currentTrackId: null, cuesByTrack: {}, loopsByTrack: {} });
  useShortcuts.setState({ bindings: DEFAULT_SHORTCUTS.map((binding) => ({ ...binding })) });
  useSettings.setState({ quantizeEnabled: DEFAULT_SETTINGS.quantizeEnabled });
});
afterEach(() => {
  musicPlayer.track = null;
  musicPlayer.pausedAt = 0;
});

describe("hot cue slots", () => {
  it("a cue set from slot 5 of a two-cue track takes slot 5's name, colour and key, and shows third", () => {
    loadTrack("a", 1);
    setOrDeleteCue(1);
    loadTrack("a", 2);
    setOrDeleteCue(2);
    loadTrack("a", 3);
    setOrDeleteCue(5);
    const third = slotCue(cuesOf("a"), 3)!;
    expect(third).toMatchObject({ name: "Cue 5", color: CUE_COLORS[4], time: 3 });
    expect(keyOf(cueAction(third))).toBe("5");
  });

  it("deleting slot 2 moves the third cue up and drops the deleted cue's key binding", () => {
    loadTrack("a", 1);
    for (const n of [1, 2, 3]) setOrDeleteCue(n);
    const [, second, third] = cuesOf("a");
    setOrDeleteCue(2);
    expect(slotCue(cuesOf("a"), 2)).toEqual(third);
    expect(keyOf(cueAction(second!))).toBeUndefined();
    expect(keyOf(cueAction(third!))).toBe("3");
  });

  it("slot 1 on a second track takes key 1 from the first track's cue without a notice", () => {
    loadTrack("a", 1);
    setOrDeleteCue(1);
    const first = cuesOf("a")[0]!;
    loadTrack("b", 2);
    expect(setOrDeleteCue(1)).toBeNull();
    expect(keyOf(cueAction(first))).toBe("");
    expect(keyOf(cueAction(cuesOf("b")[0]!))).toBe("1");
  });

  it("names the non-cue action whose key a cue takes", () => {
    loadTrack("a", 1);
    setOrDeleteCue(1);
    const cue = cuesOf("a")[0]!;
    expect(bindCueKey(cue, "n")).toBe("next");
    expect(keyOf("next")).toBe("");
    expect(keyOf(cueAction(cue))).toBe("n");
  });

  it("does nothing without a loaded track; slots past eight stay hidden", () => {
    expect(setOrDeleteCue(1)).toBeNull();
    expect(useCues.getState().cuesByTrack).toEqual({});
    const ten = Array.from({ length: 10 }, (_, i) => ({
      id: `c${i}`,
      time: i,
      name: "",
      color: "",
    }));
    expect(slotCue(ten, 8)?.id).toBe("c7");
    expect(slotCue(ten, 9)).toBeUndefined();
  });

  it.each([
    // position, bpm, grid offset, quantize, cue time
    [0.5, 120, 0.25, true, 0.75],
    [0, 120, 0.25, true, 0.25],
    [0.2, 60, 0.8, true, 0],
    [0.2, 0, 0.8, true, 0.2],
    [0.5, 120, 0.25, false, 0.5],
  ])(
    "at %s s, %s bpm from %s, quantize %s, the cue lands at %s",
    (at, bpm, offset, quantize, time) => {
      useSettings.setState({ quantizeEnabled: quantize });
      loadTrack("a", at, bpm, offset);
      setOrDeleteCue(1);
      expect(cuesOf("a")[0]!.time).toBeCloseTo(time, 9);
    },
  );

  it("a jump seeks to the slot's cue, clamped to the track", () => {
    loadTrack("a", 0);
    useCues.getState().addCue("a", { time: 75, name: "Cue 1", color: CUE_COLORS[0] });
    jumpToSlot(1);
    expect(musicPlayer.getCurrentTime()).toBe(60);
  });

  it.each([
    [" ", "SP"],
    ["q", "Q"],
    ["Escape", "ESCAPE"],
    ["", ""],
    [undefined, ""],
  ])("key %j shows as %j", (key, face) => {
    expect(keyFace(key)).toBe(face);
  });
});
