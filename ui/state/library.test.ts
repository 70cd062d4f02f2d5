import { beforeEach, describe, expect, it } from "vitest";
import type { Track } from "./library";
import { loadWithDocuments, storedDocumentText } from "./testing";

type LibraryModule = typeof import("./library");

// A fresh module is a fresh page load: the store reads its document as it is created.
async function loadLibrary(): Promise<LibraryModule> {
  return loadWithDocuments(() => import("./library"));
}

const storedText = () => storedDocumentText("zelvano-library-v2");

const track = (id: string, extra: Partial<Track> = {}): Track => ({
  id,
  title: `Title ${id}`,
  artist: "Unknown",
  album: "Imported",
  durationSec: 200,
  url: `/music/${id}.mp3`,
  source: "imported",
  addedAt: 1700000000000,
  ...extra,
});

let library: LibraryModule;
const state = () => library.useLibrary.getState();

beforeEach(async () => {
  localStorage.clear();
  library = await loadLibrary();
});

describe("the stored library", () => {
  it("starts empty and saves only the tracks, in their declared member order", () => {
    expect(state()).toMatchObject({ tracks: [], search: "", selectedId: null });
    expect(storedText()).toBeNull();

    state().addTracks([
      track("fs-1-0-a", { coverArt: "data:image/jpeg;base64,AA==", color: "#22D3EE" }),
    ]);
    state().setSearch("abc");
    state().select("fs-1-0-a");
    expect(storedText()).toBe(
      '{"state":{"tracks":[{"id":"fs-1-0-a","title":"Title fs-1-0-a","artist":"Unknown",' +
        '"album":"Imported","durationSec":200,"url":"/music/fs-1-0-a.mp3","source":"imported",' +
        '"addedAt":1700000000000,"coverArt":"data:image/jpeg;base64,AA==","color":"#22D3EE"}]},' +
        '"version":0}',
    );
  });

  it("comes back with the saved tracks, an empty search and no selection", async () => {
    state().addTracks([track("a"), track("b", { bpm: 128, label: "Opener" })]);
    state().setSearch("open");
    state().select("b");

    library = await loadLibrary();
    expect(state().tracks).toEqual([track("a"), track("b", { bpm: 128, label: "Opener" })]);
    expect(state()).toMatchObject({ search: "", selectedId: null });
  });
});

describe("library actions", () => {
  it("keeps two imports of the same file as two tracks and removes them by id", () => {
    const sameUrl = { url: "/music/same.mp3" };
    state().addTracks([track("a", sameUrl), track("b", sameUrl)]);
    state().addTracks([track("c")]);
    expect(state().tracks.map((t) => t.id)).toEqual(["a", "b", "c"]);

    state().removeTracks(["a"]);
    expect(state().tracks.map((t) => t.id)).toEqual(["b", "c"]);
  });

  it.each([
    ["removeTracks with several ids", () => state().removeTracks(["d", "b"]), ["a", "c", "c"]],
    [
      "removeTracks with an unknown id",
      () => state().removeTracks(["zzz"]),
      ["a", "b", "c", "d", "c"],
    ],
    ["removeTrack with an id two tracks share", () => state().removeTrack("c"), ["a", "b", "d"]],
  ])("%s keeps the rest in order", (_, act, left) => {
    state().addTracks([track("a"), track("b"), track("c"), track("d"), track("c")]);
    act();
    expect(state().tracks.map((t) => t.id)).toEqual(left);
  });

  it("writes a patch over every track of that id and can clear an optional member", () => {
    state().addTracks([track("a", { label: "Intro" }), track("b")]);
    state().updateTrack("a", { bpm: 124, gridOffset: 0.25 });
    state().updateTrack("a", { label: undefined });

    expect(state().tracks[0]).toMatchObject({ bpm: 124, gridOffset: 0.25, title: "Title a" });
    expect(state().tracks[0]!.label).toBeUndefined();
    expect(state().tracks[1]).toEqual(track("b"));
    expect(JSON.parse(storedText()!).state.tracks[0]).not.toHaveProperty("label");
  });

  it("changes nothing for a track that is not there, such as one removed during tempo detection", () => {
    state().addTracks([track("a")]);
    const before = state().tracks;
    state().updateTrack("gone", { bpm: 120 });
    expect(state().tracks).toBe(before);
  });
});

describe("repair of track numbers and covers", () => {
  // [what, member, given, kept as]
  const cases: Array<[string, keyof Track, unknown, unknown]> = [
    ["a tempo of 1e9", "bpm", 1e9, undefined],
    ["a tempo of 1e300", "bpm", 1e300, undefined],
    ["a tempo of 0", "bpm", 0, undefined],
    ["a tempo of 128", "bpm", 128, 128],
    ["a negative length", "durationSec", -4, undefined],
    ["a grid offset that is text", "gridOffset", "0.2", undefined],
    ["a cover on the web", "coverArt", "https://example.org/cover.jpg", undefined],
    [
      "a cover in a thumbnail file",
      "coverArt",
      "asset://localhost/%2Fc.jpg",
      "asset://localhost/%2Fc.jpg",
    ],
  ];

  it.each(cases)("reads %s from the stored library as %j", async (_, member, given, kept) => {
    localStorage.setItem(
      "zelvano-library-v2",
      JSON.stringify({ state: { tracks: [track("a", { [member]: given })] }, version: 0 }),
    );
    library = await loadLibrary();
    expect(state().tracks[0]![member]).toEqual(kept);
  });

  it.each(cases)("adds and updates a track with %s as %j", (_, member, given, kept) => {
    state().addTracks([track("a", { [member]: given }), track("b")]);
    state().updateTrack("b", { [member]: given });
    expect(state().tracks.map((added) => added[member])).toEqual([kept, kept]);
  });
});
