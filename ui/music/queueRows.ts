// The queue panel's arithmetic: row ids, the texts of a row, the queue a played playlist row
// builds, moves of a dragged row, the playlist search and the playlist's total time.

import type { Track } from "../state/library";
import type { PlaylistItem } from "../state/playlists";
import type { TransitionMode } from "./playerTypes";

/** Queue entries are told apart by position: "queue-<position>-<track id>". */
export const queueRowId = (position: number, trackId: string) => `queue-${position}-${trackId}`;

export interface RowTexts {
  title: string;
  artist: string;
}

/** A queue entry's texts; a track that left the library shows as missing. */
export function queueRowTexts(track: Track | undefined): RowTexts {
  return track
    ? { title: track.title, artist: track.artist }
    : { title: "Missing Track", artist: "" };
}

/** A playlist item's texts; a track that left the library shows as unknown. */
export function playlistRowTexts(track: Track | undefined): RowTexts {
  return track
    ? { title: track.title, artist: track.artist }
    : { title: "Unknown Track", artist: "Zelvano" };
}

/** What the second line of a row shows: the label, else the artist, else an invitation. */
export function secondLineText(label: string | undefined, artist: string): string {
  return label || artist || "Add singer...";
}

/**
 * The queue a played playlist row builds: the playlist's items in order, each as its track id,
 * leaving out tracks that left the library; the index is the played item's own place in it
 * (so a track listed twice starts from the row that was clicked). Null for a missing track.
 */
export function queueFromPlaylist(
  items: readonly PlaylistItem[],
  playedItemId: string,
  inLibrary: (trackId: string) => boolean,
): { queue: string[]; index: number } | null {
  const queue: string[] = [];
  let index = -1;
  for (const item of items) {
    if (!inLibrary(item.trackId)) continue;
    if (item.id === playedItemId) index = queue.length;
    queue.push(item.trackId);
  }
  return index < 0 ? null : { queue, index };
}

/** The list with the entry at `from` taken out and put back at `to`. */
export function moveEntry<T>(list: readonly T[], from: number, to: number): T[] {
  const moved = [...list];
  if (from < 0 || from >= list.length || to < 0 || to >= list.length) return moved;
  const [entry] = moved.splice(from, 1);
  moved.splice(to, 0, entry!);
  return moved;
}

/**
 * The items shown for a search: with a text, those whose track's title or artist contains it
 * (lower-cased, untrimmed); items of missing tracks are then hidden.
 */
export function searchPlaylistItems(
  items: readonly PlaylistItem[],
  search: string,
  trackOf: (trackId: string) => Track | undefined,
): PlaylistItem[] {
  if (search === "") return [...items];
  const needle = search.toLowerCase();
  return items.filter((item) => {
    const track = trackOf(item.trackId);
    return (
      track !== undefined &&
      (track.title.toLowerCase().includes(needle) || track.artist.toLowerCase().includes(needle))
    );
  });
}

/** The sum of the items' track durations in seconds; missing tracks and durations count 0. */
export function playlistSeconds(
  items: readonly PlaylistItem[],
  trackOf: (trackId: string) => Track | undefined,
): number {
  let total = 0;
  for (const item of items) {
    const seconds = trackOf(item.trackId)?.durationSec;
    if (typeof seconds === "number" && Number.isFinite(seconds) && seconds > 0) total += seconds;
  }
  return total;
}

const transitionCycle: TransitionMode[] = ["none", "fade", "crossfade"];

/** none → fade → crossfade → none. */
export function nextTransitionMode(mode: TransitionMode): TransitionMode {
  const index = transitionCycle.indexOf(mode);
  return transitionCycle[(index + 1) % transitionCycle.length] ?? "none";
}

/** "01", "02", ... "10", "100". */
export const rowNumber = (position: number) => String(position).padStart(2, "0");
