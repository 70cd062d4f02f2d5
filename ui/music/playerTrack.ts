// The record the player is handed for a library track.

import type { Track } from "../state/library";
import type { PlayerTrack } from "./playerTypes";

/**
 * What every entry point (deck, library, queue and playlist rows) hands to the player. The grid
 * offset travels with it, so the beat grid and snapping match wherever the track was started.
 */
export function toPlayerTrack(track: Track): PlayerTrack {
  const playerTrack: PlayerTrack = {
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
  if (track.gridOffset !== undefined) playerTrack.gridOffset = track.gridOffset;
  return playerTrack;
}
