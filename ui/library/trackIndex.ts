// The library's tracks by id, built once per tracks array and shared by every reader of it.

import type { Track } from "../state/library";

const indexes = new WeakMap<readonly Track[], ReadonlyMap<string, Track>>();

export function trackIndex(tracks: readonly Track[]): ReadonlyMap<string, Track> {
  let index = indexes.get(tracks);
  if (!index) {
    index = new Map(tracks.map((track) => [track.id, track]));
    indexes.set(tracks, index);
  }
  return index;
}
