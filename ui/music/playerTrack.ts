// The record the player is handed for a library track.

import type { Track } from "../state/library";
import type { PlayerTrack } from "./playerTypes";

/** What the library, queue and playlist rows hand to the player; no grid offset. */
export function toPlayerTrack(track: Track): PlayerTrack {
  return {
    id: track.id,
    title: track.title,
    artist: track.artist,
    album: track.album,
    durationSec: track.durationSec || 0,
    category: track.source,
    bpm: track.bpm ?? 0,
    key: "",
    url: track.url,
    source: track.source,
  };
}

/** The deck's queue loader passes the grid offset too. */
export function toQueuedPlayerTrack(track: Track): PlayerTrack {
  const playerTrack = toPlayerTrack(track);
  if (track.gridOffset !== undefined) playerTrack.gridOffset = track.gridOffset;
  return playerTrack;
}
