// The loaded track's beat grid: beats at `gridOffset` + k × 60 / bpm, four beats to a bar.
// New cues and loops snap to it while quantize is on.

import { musicPlayer } from "../music";
import { useSettings } from "../state/settings";

/** Rounds to the nearest whole number, a half going up (0.5 gives 1, -0.5 gives 0). */
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

/**
 * `time` moved to the nearest beat of a grid of `bpm` starting at `offset`, never below 0;
 * unchanged when quantize is off or the track has no tempo.
 */
export function snapToGrid(time: number, bpm: number, offset: number, quantize: boolean): number {
  if (!quantize || !(bpm > 0)) return time;
  const beat = 60 / bpm;
  return Math.max(0, offset + roundHalfUp((time - offset) / beat) * beat);
}

/** The snap rule against the player's loaded track and the quantize setting, read now. */
export function gridSnap(time: number): number {
  const track = musicPlayer.getTrack();
  if (!track) return time;
  return snapToGrid(time, track.bpm, track.gridOffset ?? 0, useSettings.getState().quantizeEnabled);
}

/** One beat line of the zoom view. */
export interface GridBeat {
  time: number;
  /** Every fourth beat starts a bar. */
  isBar: boolean;
  /** The bar's number, counting from 1 at the offset. */
  bar: number;
}

/** More beat lines than a view has pixels: such a grid is not drawn. */
export const MAX_GRID_BEATS = 4096;

/**
 * Calls `visit` for each beat from `start` to `end` seconds that is not before 0, in order;
 * no allocation, so the zoom view can run it every frame. A span holding more than
 * `MAX_GRID_BEATS` beats visits none, whatever tempo reached it.
 */
export function forEachBeat(
  start: number,
  end: number,
  bpm: number,
  offset: number,
  visit: (time: number, isBar: boolean, bar: number) => void,
): void {
  if (!(bpm > 0)) return;
  const beat = 60 / bpm;
  const first = Math.floor((start - offset) / beat);
  const last = Math.ceil((end - offset) / beat);
  // Beat numbers past 2^53 no longer step by one: such a grid is as undrawable as a dense one.
  if (!Number.isSafeInteger(first) || !Number.isSafeInteger(last)) return;
  if (last - first > MAX_GRID_BEATS) return;
  for (let i = first; i <= last; i++) {
    const time = offset + i * beat;
    if (time < 0) continue;
    const isBar = ((i % 4) + 4) % 4 === 0;
    visit(time, isBar, Math.floor(i / 4) + 1);
  }
}
