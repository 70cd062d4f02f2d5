import { describe, expect, it } from "vitest";
import type { Track } from "../state/library";
import {
  ALL_CATEGORY,
  categoryList,
  filterTracks,
  trackBpmText,
  trackDurationText,
} from "./libraryList";

const track = (id: string, fields: Partial<Track> = {}): Track => ({
  id,
  title: id,
  artist: "",
  album: "",
  url: `/music/${id}.mp3`,
  source: "imported",
  addedAt: 0,
  ...fields,
});

const library = [
  track("a", { title: "Opening Fanfare", artist: "Brass Unit", album: "Ceremony" }),
  track("b", { title: "Walk In", artist: "DJ Ceremony", album: "Entrances" }),
  track("c", { title: "Anthem", artist: "Choir", album: "Entrances", category: "Anthems" }),
  track("d", { title: "Break", artist: "Band", album: "" }),
];
const ids = (tracks: Track[]) => tracks.map((t) => t.id);

describe("the library's filter", () => {
  it.each([
    ["", ALL_CATEGORY, ["a", "b", "c", "d"]],
    // Title, artist or album, any letter case; store order kept, never sorted.
    ["CEREMONY", ALL_CATEGORY, ["a", "b"]],
    ["walk", ALL_CATEGORY, ["b"]],
    ["entrances", ALL_CATEGORY, ["b", "c"]],
    // The text is not trimmed: a trailing blank must match too.
    ["anthem ", ALL_CATEGORY, []],
    ["UNIT", ALL_CATEGORY, ["a"]],
    ["", "Entrances", ["b", "c"]],
    ["", "Anthems", ["c"]],
    ["walk", "Entrances", ["b"]],
    ["zzz", ALL_CATEGORY, []],
    // Never across two fields.
    ["unitceremony", ALL_CATEGORY, []],
    ["unit\u0000cer", ALL_CATEGORY, []],
  ])("search %j in category %j shows %j", (search, category, expected) => {
    expect(ids(filterTracks(library, search, category))).toEqual(expected);
  });

  it.each([
    // Letter case folds, accents do not: "É" finds "é", a plain "e" does not.
    ["É", ["accented"]],
    ["été", ["accented"]],
    ["ete", ["plain"]],
    ["ÇA", ["accented"]],
  ])("search %j among accented titles shows %j", (search, expected) => {
    const titles = [
      track("accented", { title: "Ça Été Dansé" }),
      track("plain", { title: "Complete" }),
    ];
    expect(ids(filterTracks(titles, search, ALL_CATEGORY))).toEqual(expected);
  });

  it("looks through the tracks as they are now, after the store replaced a track", () => {
    expect(ids(filterTracks(library, "finale", ALL_CATEGORY))).toEqual([]);
    const renamed = library.map((t) => (t.id === "d" ? { ...t, title: "Grand Finale" } : t));
    expect(ids(filterTracks(renamed, "finale", ALL_CATEGORY))).toEqual(["d"]);
    expect(ids(filterTracks(library, "finale", ALL_CATEGORY))).toEqual([]);
  });

  it("offers All, then each category and album once, in the order first met", () => {
    expect(categoryList(library)).toEqual(["All", "Ceremony", "Entrances", "Anthems"]);
  });
});

describe("row texts", () => {
  it.each([
    [187, "3:07"],
    [0, "—"],
    [undefined, "—"],
    [Number.NaN, "—"],
    [59.9, "0:59"],
  ])("duration %j shows %j", (seconds, text) => {
    expect(trackDurationText(seconds)).toBe(text);
  });

  it.each([
    [127.6, "128"],
    [0, "--"],
    [undefined, "--"],
    [90, "90"],
  ])("tempo %j shows %j", (bpm, text) => {
    expect(trackBpmText(bpm)).toBe(text);
  });
});
