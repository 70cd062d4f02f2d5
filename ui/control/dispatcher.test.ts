import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useCues } from "../state/cues";
import { createDefaultBanks } from "../state/padRecords";
import { usePads } from "../state/pads";
import { useScenes } from "../state/scenes";
import { DEFAULT_SETTINGS, useSettings } from "../state/settings";
import { createActionDispatcher, type MusicTransport, type RepeatMode } from "./dispatcher";
import type { MusicFade } from "./musicFade";
import { forgetLevelsBeforeMute } from "./volume";
import { storedDocumentText } from "../state/testing";

function fakePlayer() {
  let state = "stopped";
  let repeat: RepeatMode = "none";
  let shuffle = false;
  return {
    getState: vi.fn(() => state),
    play: vi.fn(() => void (state = "playing")),
    pause: vi.fn(() => void (state = "paused")),
    stop: vi.fn(() => void (state = "stopped")),
    next: vi.fn(),
    prev: vi.fn(),
    getRepeat: vi.fn(() => repeat),
    setRepeat: vi.fn((mode: RepeatMode) => void (repeat = mode)),
    getShuffle: vi.fn(() => shuffle),
    setShuffle: vi.fn((on: boolean) => void (shuffle = on)),
    jumpToCue: vi.fn(),
  } satisfies MusicTransport;
}

function setup({ withPlayer = true } = {}) {
  forgetLevelsBeforeMute();
  const pads = { triggerPad: vi.fn(), releasePad: vi.fn() };
  const player = fakePlayer();
  const mixer = { stopAllSfx: vi.fn() };
  const fade: MusicFade = { fadeOut: vi.fn(), cancel: vi.fn(), running: false };
  const loadScene = vi.fn();
  const dispatcher = createActionDispatcher({
    pads,
    player: () => (withPlayer ? player : null),
    mixer,
    fade,
    loadScene,
  });
  return { ...dispatcher, pads, player, mixer, fade };
}

beforeEach(() => {
  localStorage.clear();
  useSettings.setState({ ...DEFAULT_SETTINGS });
  usePads.setState({ banks: createDefaultBanks(), bankMeta: {}, activeBank: 0 });
  useScenes.setState({ scenes: [], activeSceneId: null });
  useCues.setState({ currentTrackId: null, cuesByTrack: {} });
});
afterEach(() => vi.restoreAllMocks());

describe("pad actions", () => {
  it.each<[string, number | undefined]>([
    ["pad_0", 0],
    ["pad_3", 3],
    ["pad_07", 7],
    ["pad_15", 15],
    ["pad_12abc", 12],
    ["pad_16", undefined],
    ["pad_-1", undefined],
    ["pad_", undefined],
    ["pad_x", undefined],
    ["PAD_3", undefined],
  ])("%s presses position %s", (action, position) => {
    const { runAction, pads } = setup();
    runAction(action);
    if (position === undefined) expect(pads.triggerPad).not.toHaveBeenCalled();
    else expect(pads.triggerPad).toHaveBeenCalledExactlyOnceWith(position);
  });

  it("hands a release to the board and keeps a failing press from the caller", async () => {
    const { runAction, releasePadSlot, pads } = setup();
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    pads.triggerPad.mockRejectedValueOnce(new Error("gone"));
    expect(() => runAction("pad_2")).not.toThrow();
    releasePadSlot(2);
    expect(pads.releasePad).toHaveBeenCalledExactlyOnceWith(2);
    await vi.waitFor(() => expect(logged).toHaveBeenCalled());
  });
});

describe("transport and modes", () => {
  it("play_pause plays when not playing and pauses while playing", () => {
    const { runAction, player, fade } = setup();
    runAction("play_pause");
    runAction("play_pause");
    expect(player.play).toHaveBeenCalledTimes(1);
    expect(player.pause).toHaveBeenCalledTimes(1);
    // A play or pause of the operator ends a fade that would stop the music later.
    expect(fade.cancel).toHaveBeenCalledTimes(2);
  });

  it.each<[string, keyof ReturnType<typeof fakePlayer>]>([
    ["stop", "stop"],
    ["next", "next"],
    ["prev", "prev"],
  ])("%s calls the player's %s", (action, method) => {
    const { runAction, player } = setup();
    runAction(action);
    expect(player[method]).toHaveBeenCalledTimes(1);
  });

  it("stop_all fades the pads, stops the music and drops a running fade", () => {
    const { runAction, player, mixer, fade } = setup();
    runAction("stop_all");
    expect(mixer.stopAllSfx).toHaveBeenCalledExactlyOnceWith(0.05);
    expect(player.stop).toHaveBeenCalledTimes(1);
    expect(fade.cancel).toHaveBeenCalled();
  });

  it("fade_out starts the fade", () => {
    const { runAction, fade, player } = setup();
    runAction("fade_out");
    expect(fade.fadeOut).toHaveBeenCalledTimes(1);
    expect(player.stop).not.toHaveBeenCalled();
  });

  it.each<[string[], RepeatMode]>([
    [["loop_toggle"], "all"],
    [["loop_toggle", "loop_toggle"], "one"],
    [["loop_toggle", "loop_toggle", "loop_toggle"], "none"],
    [["loop_toggle", "repeat_toggle"], "one"],
  ])("%j leaves repeat %s", (actions, mode) => {
    const { runAction, player } = setup();
    for (const action of actions) runAction(action);
    expect(player.getRepeat()).toBe(mode);
  });

  it("shuffle_toggle flips the shuffle", () => {
    const { runAction, player } = setup();
    runAction("shuffle_toggle");
    expect(player.getShuffle()).toBe(true);
    runAction("shuffle_toggle");
    expect(player.getShuffle()).toBe(false);
  });

  it("does nothing for unknown names, names in other letter case, or without a player", () => {
    const quiet = setup({ withPlayer: false });
    for (const action of ["play_pause", "next", "stop_all", "shuffle_toggle"]) {
      quiet.runAction(action);
    }
    expect(quiet.mixer.stopAllSfx).toHaveBeenCalledTimes(1);
    const { runAction, player, mixer, pads } = setup();
    for (const action of ["Play_Pause", "STOP", "unknown", "", "pad"]) runAction(action);
    for (const method of Object.values(player)) expect(method).not.toHaveBeenCalled();
    for (const method of Object.values(mixer)) expect(method).not.toHaveBeenCalled();
    expect(pads.triggerPad).not.toHaveBeenCalled();
  });
});

describe("volumes", () => {
  type Row = [
    string,
    { field: "musicVolume" | "sfxVolume" | "masterVolume"; from: number },
    number | undefined,
    number | null,
  ];
  it.each<Row>([
    ["music_vol_up", { field: "musicVolume", from: 0.5 }, undefined, 0.55],
    ["music_vol_up", { field: "musicVolume", from: 0.97 }, undefined, 1],
    ["music_vol_up", { field: "musicVolume", from: 1 }, undefined, 1],
    ["music_vol_down", { field: "musicVolume", from: 0.02 }, undefined, 0],
    ["music_mute", { field: "musicVolume", from: 0.4 }, undefined, 0],
    ["music_mute", { field: "musicVolume", from: 0 }, undefined, 0.85],
    ["music_vol_abs", { field: "musicVolume", from: 0.4 }, 64, 64 / 127],
    ["sfx_mute", { field: "sfxVolume", from: 1 }, undefined, 0],
    ["sfx_vol_down", { field: "sfxVolume", from: 1 }, undefined, 0.95],
    ["sfx_vol_abs", { field: "sfxVolume", from: 0.2 }, 127, 1],
    ["master_vol_abs", { field: "masterVolume", from: 0.4 }, 0, 0],
    ["master_vol_abs", { field: "masterVolume", from: 0.4 }, undefined, null],
    ["master_vol_up", { field: "masterVolume", from: 0.3 }, undefined, 0.35],
  ])("%s from %o with value %s gives %s", (action, { field, from }, value, expected) => {
    const { runAction } = setup();
    useSettings.setState({ [field]: from });
    const writes: number[] = [];
    const unsubscribe = useSettings.subscribe((state) => void writes.push(state[field]));
    runAction(action, value);
    unsubscribe();
    if (expected === null) {
      expect(useSettings.getState()[field]).toBe(from);
      expect(writes).toEqual([]);
      return;
    }
    expect(useSettings.getState()[field]).toBeCloseTo(expected, 12);
    expect(writes).toEqual([useSettings.getState()[field]]);
    expect(JSON.parse(storedDocumentText("zelvano-settings-v2")!).state[field]).toBe(
      useSettings.getState()[field],
    );
  });

  it("keeps steps unrounded: twice down from 0.85 is 0.85 - 0.05 - 0.05", () => {
    const { runAction } = setup();
    runAction("music_vol_down");
    runAction("music_vol_down");
    expect(useSettings.getState().musicVolume).toBe(0.85 - 0.05 - 0.05);
  });

  it("unmutes to the level the channel had before its mute, whichever control muted it", () => {
    const { runAction } = setup();
    useSettings.setState({ sfxVolume: 1, musicVolume: 0.2 });
    runAction("sfx_mute");
    runAction("music_mute");
    expect(useSettings.getState()).toMatchObject({ sfxVolume: 0, musicVolume: 0 });
    runAction("music_mute");
    runAction("sfx_mute");
    expect(useSettings.getState()).toMatchObject({ sfxVolume: 1, musicVolume: 0.2 });
  });
});

describe("banks and cues", () => {
  it.each<[string, number, number]>([
    ["bank_next", 0, 1],
    ["bank_next", 3, 0],
    ["bank_prev", 0, 3],
    ["bank_prev", 2, 1],
  ])("%s from bank %i of four selects bank %i", (action, from, to) => {
    const { runAction } = setup();
    usePads.setState({ activeBank: from });
    runAction(action);
    expect(usePads.getState().activeBank).toBe(to);
  });

  it("jumps only to a cue of the track on the deck", () => {
    const { runAction, player } = setup();
    const cue = (id: string, time: number) => ({ id, time, name: id, color: "#3B82F6" });
    useCues.setState({
      currentTrackId: "track-a",
      cuesByTrack: { "track-b": [cue("b1", 30)], "track-a": [cue("a1", 5), cue("a2", 9)] },
    });
    runAction("cue_a2");
    expect(player.jumpToCue).toHaveBeenCalledExactlyOnceWith(cue("a2", 9));
    runAction("cue_b1");
    runAction("cue_nothing");
    expect(player.jumpToCue).toHaveBeenCalledTimes(1);
    useCues.setState({ currentTrackId: null });
    runAction("cue_a1");
    expect(player.jumpToCue).toHaveBeenCalledTimes(1);
  });
});
