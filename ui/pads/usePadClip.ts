// A pad's clip decoded for its waveform views, through the same loader and cache as playback,
// so a pad that has played draws at once and a drawn pad plays at once.

import { useEffect, useState } from "react";
import { classifyMediaReference } from "../lib/mediaReference";
import type { PadSource } from "../state/padRecords";
import { loadAudioBuffer } from "../audio/audioLoader";
import { CELL_PEAK_BUCKETS, type PadPeaks, peaksOfBuffer } from "./padPeaks";

export interface PadClip {
  buffer: AudioBuffer;
  peaks: PadPeaks;
}

export type PadClipState =
  | { status: "none" }
  | { status: "loading"; previous: PadClip | null }
  | { status: "ready"; clip: PadClip }
  | { status: "failed" };

/** The reference a waveform may load: a clip of this machine or page, never a web address. */
function drawableReference(source: PadSource): string | null {
  if (source.kind !== "user" || source.dataUrl === "") return null;
  return classifyMediaReference(source.dataUrl) === "web" ? null : source.dataUrl;
}

// A clip that failed shows nothing: what was shown before may be another pad's clip (the cell
// of a slot shows each bank's pad in turn).
/** The clip a view shows for a state: the ready one, or the last one while loading. */
export const shownClip = (state: PadClipState): PadClip | null =>
  state.status === "ready" ? state.clip : state.status === "loading" ? state.previous : null;

/** The last settled load: its reference, and its clip or null when it failed. */
interface Settled {
  reference: string;
  clip: PadClip | null;
  /** The last clip that loaded, shown while a newer load runs. */
  lastClip: PadClip | null;
}

/**
 * Decodes the pad's clip and its peaks in `buckets` buckets; loads again when the reference
 * changes, keeping the previous clip until the new one is ready. A result that arrives after
 * the reference changed or the view went away is dropped.
 */
export function usePadClip(source: PadSource, buckets: number): PadClipState {
  const reference = drawableReference(source);
  const [settled, setSettled] = useState<Settled | null>(null);
  useEffect(() => {
    if (reference === null) return;
    let current = true;
    loadAudioBuffer(reference).then(
      (buffer) => {
        if (!current) return;
        const clip = { buffer, peaks: peaksOfBuffer(buffer, buckets) };
        setSettled({ reference, clip, lastClip: clip });
      },
      () => {
        if (current)
          setSettled((before) => ({ reference, clip: null, lastClip: before?.lastClip ?? null }));
      },
    );
    return () => {
      current = false;
    };
  }, [reference, buckets]);

  if (reference === null) return { status: "none" };
  const previous = settled?.lastClip ?? null;
  if (settled?.reference !== reference) return { status: "loading", previous };
  return settled.clip ? { status: "ready", clip: settled.clip } : { status: "failed" };
}

/** The peaks a pad cell draws, or null while there are none to show. */
export function usePadPeaks(source: PadSource, isEmpty: boolean): PadPeaks | null {
  const state = usePadClip(isEmpty ? { kind: "empty" } : source, CELL_PEAK_BUCKETS);
  return shownClip(state)?.peaks ?? null;
}
