// The peak series a waveform view draws. It reloads only when what the series depends on
// changes (the shown track, its URL, duration or tempo), not on every library edit, and keeps
// the old series on screen until the new one is ready, so no blank frame shows.

import { useEffect, useState } from "react";
import { loadTrackBufferForView, type WaveformPeaks } from "../music";
import { useLibrary } from "../state/library";
import { trackIndex } from "../library/trackIndex";

export interface TrackPeaks {
  peaks: WaveformPeaks | null;
  /** The decoded buffer's duration; 0 without audio. */
  duration: number;
}

const EMPTY: TrackPeaks = { peaks: null, duration: 0 };

/** Changes exactly when the series or its tempo might: id, URL, duration and tempo. */
function loadKey(trackId: string | null): string {
  if (!trackId) return "";
  const track = trackIndex(useLibrary.getState().tracks).get(trackId);
  return JSON.stringify([trackId, track?.url ?? null, track?.durationSec ?? 0, track?.bpm ?? 0]);
}

export function useTrackPeaks(
  trackId: string | null,
  build: (buffer: AudioBuffer) => WaveformPeaks,
  /** Called with the buffer once a load lands, before its series shows. */
  onBuffer?: (buffer: AudioBuffer) => void,
): TrackPeaks {
  const key = useLibrary(() => loadKey(trackId));
  const [loaded, setLoaded] = useState<TrackPeaks>(EMPTY);

  useEffect(() => {
    if (!trackId) return;
    let current = true;
    const track = trackIndex(useLibrary.getState().tracks).get(trackId);
    loadTrackBufferForView(trackId, track)
      .then((buffer) => {
        if (!current) return;
        if (!buffer) {
          setLoaded(EMPTY);
          return;
        }
        onBuffer?.(buffer);
        setLoaded({ peaks: build(buffer), duration: buffer.duration });
      })
      .catch(() => {
        if (current) setLoaded(EMPTY);
      });
    return () => {
      current = false;
    };
    // The key stands for the track's fields that matter; `build` and `onBuffer` are fixed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);

  return trackId ? loaded : EMPTY;
}
