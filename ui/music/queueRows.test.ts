import { describe, expect, it } from "vitest";
import type { Track } from "../state/library";
import type { PlaylistItem } from "../state/playlists";
import {
  moveEntry,
  nextTransitionMode,
  playlistSeconds,
  queueFromPlaylist,
  rowNumber,
  searchPlaylistItems,
  secondLineText,
} from "./queueRows";
import { readTrackIdsPayload } from "./trackDrag";

const item = (id: string, trackId: string): PlaylistItem => ({ id, trackId, addedAt: 0 });
const tracks = new Map<string, Track>(
  [
    { id: "a", title: "Anthem", artist: "Choir", durationSec: 4500 },
    { id: "b", title: "Break", artist: "Band", durationSec: 30 },
    { id: "c", title: "Closer", artist: "Brass", durationSec: 0 },
  ].map((fields) => [
    fields.id,
    { album: "", url: "", source: "user", addedAt: 0, ...fields } as Track,
  ]),
);
const trackOf = (id: string) => tracks.get(id);
const inLibrary = (id: string) => tracks.has(id);

describe("playing a playlist row", () => {
  const items = [item("1", "a"), item("2", "gone"), item("3", "b"), item("4", "a")];

  it.each([
    // The clicked row's own place, not the first row of the same track.
    ["4", { queue: ["a", "b", "a"], index: 2 }],
    ["1", { queue: ["a", "b", "a"], index: 0 }],
    ["3", { queue: ["a", "b", "a"], index: 1 }],
    ["2", null],
  ])("item %s builds %j", (itemId, expected) => {
    expect(queueFromPlaylist(items, itemId, inLibrary)).toEqual(expected);
  });
});

describe("the queue panel's lists", () => {
  it.each([
    [0, 2, ["b", "c", "a", "d"]],
    [3, 0, ["d", "a", "b", "c"]],
    [1, 1, ["a", "b", "c", "d"]],
    [0, 9, ["a", "b", "c", "d"]],
  ])("moves the entry at %i to %i", (from, to, expected) => {
    expect(moveEntry(["a", "b", "c", "d"], from, to)).toEqual(expected);
  });

  it("searches titles and artists, hiding missing tracks only while searching", () => {
    const items = [item("1", "a"), item("2", "gone"), item("3", "b"), item("4", "c")];
    const ids = (search: string) => searchPlaylistItems(items, search, trackOf).map((i) => i.id);
    expect(ids("")).toEqual(["1", "2", "3", "4"]);
    expect(ids("BR")).toEqual(["3", "4"]);
    expect(ids("choir")).toEqual(["1"]);
  });

  it("totals the durations, counting missing tracks and lengths as 0", () => {
    const items = [item("1", "a"), item("2", "gone"), item("3", "b"), item("4", "c")];
    expect(playlistSeconds(items, trackOf)).toBe(4530);
  });

  it("numbers rows with at least two digits and shows label, artist or an invitation", () => {
    expect([1, 10, 100].map(rowNumber)).toEqual(["01", "10", "100"]);
    expect(secondLineText("MC Anna", "Choir")).toBe("MC Anna");
    expect(secondLineText(undefined, "Choir")).toBe("Choir");
    expect(secondLineText("", "")).toBe("Add singer...");
  });

  it("cycles the transition mode", () => {
    expect([nextTransitionMode("none"), nextTransitionMode("fade")]).toEqual(["fade", "crossfade"]);
    expect(nextTransitionMode("crossfade")).toBe("none");
  });

  it.each([
    ['["a","b"]', ["a", "b"]],
    ["[]", null],
    ["", null],
    ["{not json", null],
    ['{"ids":["a"]}', null],
    ["[1,2]", null],
  ])("reads the dropped payload %j as %j", (text, expected) => {
    expect(readTrackIdsPayload(text)).toEqual(expected);
  });
});
