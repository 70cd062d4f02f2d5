import { beforeEach, describe, expect, it } from "vitest";
import {
  autoLoopBars,
  autoLoopName,
  CUE_COLORS,
  findAutoLoop,
  hotCueNameAndColor,
  nextCueNameAndColor,
  type Loop,
} from "./cues";
import { loadWithDocuments, storedDocumentText } from "./testing";

type CuesModule = typeof import("./cues");

// A fresh module is a fresh page load: the store reads its document as it is created.
async function loadCues(): Promise<CuesModule> {
  return loadWithDocuments(() => import("./cues"));
}

const storedDocument = () => JSON.parse(storedDocumentText("zelvano-cues-v2") ?? "null");

let cues: CuesModule;
const state = () => cues.useCues.getState();
const cuesOf = (trackId: string) => state().cuesByTrack[trackId];
const names = (list: Array<{ name: string }> | undefined) => list?.map((entry) => entry.name);

// Adds a cue the way a right-click on the overview does.
function addOverviewCue(trackId: string, time: number) {
  state().addCue(trackId, { time, ...nextCueNameAndColor(cuesOf(trackId)?.length ?? 0) });
}

beforeEach(async () => {
  localStorage.clear();
  cues = await loadCues();
});

describe("cue and loop naming", () => {
  it("names right-click cues by count and cycles the eight colours", () => {
    for (const time of [1, 2, 3, 4, 5, 6, 7, 8, 9]) addOverviewCue("t1", time);
    const list = cuesOf("t1")!;
    expect(names(list)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => `Cue ${n}`));
    expect(list.map((cue) => cue.color)).toEqual([...CUE_COLORS, CUE_COLORS[0]]);
  });

  it.each([
    [1, "Cue 1", "#3B82F6"],
    [2, "Cue 2", "#22D3EE"],
    [5, "Cue 5", "#EF4444"],
    [8, "Cue 8", "#F97316"],
  ])("gives hot cue slot %s the name %s and colour %s", (slot, name, color) => {
    expect(hotCueNameAndColor(slot)).toEqual({ name, color });
  });

  it.each([
    [4, "Auto 4 Bars"],
    [0.5, "Auto 0.5 Bars"],
    [0.03125, "Auto 0.03125 Bars"],
    [64, "Auto 64 Bars"],
  ])("names a %s-bar auto loop %s and reads the size back", (bars, name) => {
    expect(autoLoopName(bars)).toBe(name);
    expect(autoLoopBars(name)).toBe(bars);
  });

  it.each([
    "Auto 0 Bars",
    "Auto 1.2.3 Bars",
    "Auto . Bars",
    "Auto 4 Bars ",
    "Auto -1 Bars",
    "Loop 4",
  ])("reads no size from %j", (name) => expect(autoLoopBars(name)).toBeNull());

  it("takes the first loop whose name begins with Auto as the auto loop", () => {
    const loop = (id: string, name: string): Loop => ({
      id,
      start: 0,
      end: 1,
      name,
      color: "#38bdf8",
    });
    const loops = [loop("a", "Intro"), loop("b", "Auto anything"), loop("c", "Auto 4 Bars")];
    expect(findAutoLoop(loops)?.id).toBe("b");
    expect(findAutoLoop([loop("a", "Autumn")])).toBeUndefined();
    expect(findAutoLoop(undefined)).toBeUndefined();
  });
});

describe("cue lists", () => {
  it("keeps cues in the order added, not by time", () => {
    for (const time of [30, 10, 20]) addOverviewCue("t1", time);
    expect(cuesOf("t1")!.map((cue) => cue.time)).toEqual([30, 10, 20]);
  });

  it("closes the gap of a removed cue and appends the next one at the end", () => {
    for (const time of [1, 2, 3]) addOverviewCue("t1", time);
    const [a, b, c] = cuesOf("t1")!;
    state().removeCue("t1", b!.id);
    state().addCue("t1", { time: 4, ...hotCueNameAndColor(5) });
    const list = cuesOf("t1")!;
    expect(list.slice(0, 2)).toEqual([a, c]);
    expect(list[2]).toMatchObject({ time: 4, name: "Cue 5", color: "#EF4444" });
  });

  it("gives an added cue a new id even when the values carry one, readable at once", () => {
    state().addCue("t1", { id: "mine", time: 1, name: "Cue 1", color: "#3B82F6" });
    state().addCue("t1", { id: "mine", time: 2, name: "Cue 2", color: "#22D3EE" });
    const [first, second] = cuesOf("t1")!;
    expect(first!.id).not.toBe("mine");
    expect(first!.id).not.toBe(second!.id);
    expect(Object.keys(first!)).toEqual(["id", "time", "name", "color"]);
  });

  it.each([
    ["renameCue", (id: string) => state().renameCue("t1", id, "Drop"), { name: "Drop" }],
    ["colorCue", (id: string) => state().colorCue("t1", id, "#F97316"), { color: "#F97316" }],
    ["setCueTime", (id: string) => state().setCueTime("t1", id, 42.5), { time: 42.5 }],
  ])("%s changes only that cue", (_, act, change) => {
    for (const time of [1, 2]) addOverviewCue("t1", time);
    const [first, second] = cuesOf("t1")!;
    act(second!.id);
    expect(cuesOf("t1")).toEqual([first, { ...second, ...change }]);
  });

  it.each([
    ["removeCue", () => state().removeCue("t1", "nope")],
    ["renameCue", () => state().renameCue("t1", "nope", "X")],
    ["removeLoop", () => state().removeLoop("t1", "nope")],
  ])("%s with an unknown id leaves the entries as they were", (_, act) => {
    addOverviewCue("t1", 1);
    state().addLoop("t1", { start: 0, end: 2, name: autoLoopName(1), color: "#38bdf8" });
    const before = structuredClone({ cues: state().cuesByTrack, loops: state().loopsByTrack });
    act();
    expect({ cues: state().cuesByTrack, loops: state().loopsByTrack }).toEqual(before);
  });

  it.each([
    ["removeCue", "cuesByTrack", () => state().removeCue("fresh", "x")],
    ["renameCue", "cuesByTrack", () => state().renameCue("fresh", "x", "A")],
    ["colorCue", "cuesByTrack", () => state().colorCue("fresh", "x", "#000000")],
    ["setCueTime", "cuesByTrack", () => state().setCueTime("fresh", "x", 1)],
    ["removeLoop", "loopsByTrack", () => state().removeLoop("fresh", "x")],
  ] as const)("%s on a track without a list gives it an empty saved list", (_, member, act) => {
    act();
    expect(state()[member]).toEqual({ fresh: [] });
    expect(storedDocument().state[member]).toEqual({ fresh: [] });
  });

  it("leaves other tracks' lists untouched", () => {
    addOverviewCue("t1", 1);
    state().addLoop("t1", { start: 0, end: 2, name: "Auto 1 Bars", color: "#38bdf8" });
    const { cuesByTrack, loopsByTrack } = state();
    addOverviewCue("t2", 5);
    state().addLoop("t2", { start: 1, end: 3, name: "Auto 1 Bars", color: "#38bdf8" });
    expect(state().cuesByTrack.t1).toBe(cuesByTrack.t1);
    expect(state().loopsByTrack.t1).toBe(loopsByTrack.t1);
  });
});

describe("loops and the stored document", () => {
  it("replaces an auto loop by removing it and appending the new one", () => {
    state().addLoop("t1", { start: 8, end: 16, name: autoLoopName(4), color: "#38bdf8" });
    state().addLoop("t1", { start: 0, end: 1, name: "Verse", color: "#22C55E" });
    const old = findAutoLoop(state().loopsByTrack.t1)!;
    state().removeLoop("t1", old.id);
    state().addLoop("t1", {
      start: old.start,
      end: old.start + 4,
      name: autoLoopName(2),
      color: "#38bdf8",
    });

    const loops = state().loopsByTrack.t1!;
    expect(names(loops)).toEqual(["Verse", "Auto 2 Bars"]);
    expect(findAutoLoop(loops)).toMatchObject({ start: 8, end: 12 });
    expect(Object.keys(loops[1]!)).toEqual(["id", "start", "end", "name", "color"]);
  });

  it("saves all three members in order and restores them, current track included", async () => {
    state().setCurrentTrackId("t1");
    state().addCue("t1", { time: 1.5, ...hotCueNameAndColor(1) });
    const cueId = cuesOf("t1")![0]!.id;
    expect(storedDocumentText("zelvano-cues-v2")).toBe(
      `{"state":{"currentTrackId":"t1","cuesByTrack":{"t1":[{"id":"${cueId}","time":1.5,` +
        `"name":"Cue 1","color":"#3B82F6"}]},"loopsByTrack":{}},"version":0}`,
    );

    cues = await loadCues();
    expect(state().currentTrackId).toBe("t1");
    expect(cuesOf("t1")![0]!.id).toBe(cueId);
    state().setCurrentTrackId(null);
    expect(storedDocument().state.currentTrackId).toBeNull();
  });
});
