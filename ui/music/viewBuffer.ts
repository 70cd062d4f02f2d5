// The decoded audio a waveform view draws a library track from.

import type { Track } from "../state/library";
import type { MusicPlayer } from "./musicPlayer";
import { musicPlayer } from "./player";
import { preloadTrackBuffer } from "./trackBuffers";

/**
 * The player's own buffer when it holds the track, else the cached or freshly decoded one;
 * null for a track with no URL or audio that cannot be read.
 */
export async function loadTrackBufferForView(
  trackId: string,
  track: Pick<Track, "url"> | null | undefined,
  player: Pick<MusicPlayer, "getTrack" | "getBuffer"> = musicPlayer,
): Promise<AudioBuffer | null> {
  if (player.getTrack()?.id === trackId) {
    const buffer = player.getBuffer();
    if (buffer) return buffer;
  }
  if (!track?.url) return null;
  return preloadTrackBuffer(track.url);
}
