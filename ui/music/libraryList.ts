// What the library view lists: the tracks that pass the search and the chosen category, the
// category choices, and the texts of a row's tempo and duration.

import { formatTime } from "../lib/helpers";
import type { Track } from "../state/library";

/** The category that filters nothing; always the first choice. */
export const ALL_CATEGORY = "All";

/** The lower-cased title, artist and album of a track, in one text a search looks through. */
export function searchText(track: Track): string {
  // A separator no typed text holds, so a search never matches across two fields.
  return `${track.title}\u0000${track.artist}\u0000${track.album}`.toLowerCase();
}

const keptSearchTexts = new WeakMap<readonly Track[], readonly string[]>();

/** Every track's searchText, made once per tracks array: the store replaces it on a change. */
export function searchTexts(tracks: readonly Track[]): readonly string[] {
  let texts = keptSearchTexts.get(tracks);
  if (!texts) {
    texts = tracks.map(searchText);
    keptSearchTexts.set(tracks, texts);
  }
  return texts;
}

/**
 * The tracks in store order that match: a chosen category equal to the track's category or
 * album, and a search text (lower-cased, untrimmed) inside the title, artist or album.
 */
export function filterTracks(tracks: readonly Track[], search: string, category: string): Track[] {
  const texts = searchTexts(tracks);
  const needle = search.toLowerCase();
  // The separator itself would bridge two fields; no title, artist or album holds it.
  if (needle.includes("\u0000")) return [];
  return tracks.filter((track, index) => {
    if (category !== ALL_CATEGORY && track.category !== category && track.album !== category) {
      return false;
    }
    return needle === "" || texts[index]!.includes(needle);
  });
}

/** "All", then every track's category and album, each distinct text once, as first met. */
export function categoryList(tracks: readonly Track[]): string[] {
  const seen = new Set<string>([ALL_CATEGORY]);
  for (const track of tracks) {
    if (track.category) seen.add(track.category);
    if (track.album) seen.add(track.album);
  }
  return [...seen];
}

/** "m:ss", or "—" for a zero, absent or non-numeric duration. */
export function trackDurationText(seconds: number | undefined): string {
  return typeof seconds === "number" && Number.isFinite(seconds) && seconds > 0
    ? formatTime(seconds)
    : "—";
}

/** The tempo as a whole number, or "--" when there is none. */
export function trackBpmText(bpm: number | undefined): string {
  return typeof bpm === "number" && Number.isFinite(bpm) && bpm > 0
    ? String(Math.round(bpm))
    : "--";
}
