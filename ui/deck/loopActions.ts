// What the grid and loop buttons do to the stores. The player's loop region follows the stored
// auto loop through the player controller, so these only write the stores (and the loaded
// track's grid start, which the grid views read straight from the player).

import { musicPlayer } from "../music";
import { AUTO_LOOP_COLOR, autoLoopName, findAutoLoop, useCues } from "../state/cues";
import { useLibrary } from "../state/library";
import { gridSnap } from "./beatGrid";
import { autoLoopSpan } from "./deckMath";

/** The current track's auto loop, if it has one. */
export function currentAutoLoop() {
  const { currentTrackId, loopsByTrack } = useCues.getState();
  return currentTrackId === null ? undefined : findAutoLoop(loopsByTrack[currentTrackId]);
}

/** The grid's first beat at the play head, unsnapped, in the library and on the loaded track. */
export function setGridStartAtPlayhead(): void {
  const trackId = useCues.getState().currentTrackId;
  if (trackId === null) return;
  const time = musicPlayer.getCurrentTime();
  useLibrary.getState().updateTrack(trackId, { gridOffset: time });
  const loaded = musicPlayer.getTrack();
  if (loaded) loaded.gridOffset = time;
}

/**
 * Makes the auto loop `bars` long: a remade loop keeps its start, a new one starts at the
 * play head snapped to the grid. Gives the size made, or null when none was (no current track,
 * no tempo, or nothing of the track left after the start).
 */
export function makeAutoLoop(bars: number): number | null {
  const trackId = useCues.getState().currentTrackId;
  if (trackId === null) return null;
  const existing = currentAutoLoop();
  const start = existing ? existing.start : gridSnap(musicPlayer.getCurrentTime());
  const span = autoLoopSpan(
    start,
    bars,
    musicPlayer.getTrack()?.bpm ?? 0,
    musicPlayer.getDuration(),
  );
  if (!span) return null;
  const cues = useCues.getState();
  if (existing) cues.removeLoop(trackId, existing.id);
  cues.addLoop(trackId, {
    start: span.start,
    end: span.end,
    name: autoLoopName(span.bars),
    color: AUTO_LOOP_COLOR,
  });
  return span.bars;
}

/** Drops the current track's auto loop; the player stops looping either way. */
export function removeAutoLoop(): void {
  const trackId = useCues.getState().currentTrackId;
  const existing = currentAutoLoop();
  if (existing && trackId !== null) useCues.getState().removeLoop(trackId, existing.id);
  musicPlayer.clearLoop();
}
