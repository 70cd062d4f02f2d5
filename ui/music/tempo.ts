// Tempo of a decoded track, found by the beat detector in its own worker. The detector is
// loaded on first use, so the page starts without it.

import { foldTempo } from "./playerMath";

/**
 * The track's tempo in BPM within 90-180 (the detector's default range, which it folds each
 * beat interval into); rejects when no beats are found.
 */
export async function detectTempo(buffer: AudioBuffer): Promise<number> {
  const { analyze } = await import("web-audio-beat-detector");
  return foldTempo(await analyze(buffer));
}
