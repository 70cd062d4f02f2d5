// The hot-cue slots: slot n shows the n-th cue of the loaded track. Setting a cue binds it to
// the slot's digit at once; deleting it drops its key binding too, so no key is left pointing
// at a cue that is gone.

import { CUE_ACTION_PREFIX } from "../control/actionIds";
import { displacedAction } from "../control/keys";
import { musicPlayer } from "../music";
import { type Cue, hotCueNameAndColor, useCues } from "../state/cues";
import { useShortcuts } from "../state/shortcuts";
import { gridSnap } from "./beatGrid";

export const HOT_CUE_SLOTS = 8;

export const cueAction = (cue: Pick<Cue, "id">) => `${CUE_ACTION_PREFIX}${cue.id}`;

/** The cue in slot `n` (1 to 8) of a track's list, if any. */
export function slotCue(cues: readonly Cue[] | undefined, n: number): Cue | undefined {
  return n >= 1 && n <= HOT_CUE_SLOTS ? cues?.[n - 1] : undefined;
}

/**
 * Binds `key` to the cue; gives the non-cue action that lost the key to it, if one did (a
 * cue losing its key to another cue is the strip's own business and needs no notice).
 */
export function bindCueKey(cue: Cue, key: string): string | null {
  const action = cueAction(cue);
  const displaced = displacedAction(useShortcuts.getState().bindings, action, key);
  useShortcuts.getState().setBinding(action, key, cue.name);
  return displaced !== null && !displaced.startsWith(CUE_ACTION_PREFIX) ? displaced : null;
}

/** Removes a cue and its key binding. */
export function deleteCue(trackId: string, cue: Cue): void {
  useCues.getState().removeCue(trackId, cue.id);
  useShortcuts.getState().removeBinding(cueAction(cue));
}

/**
 * Set on an empty slot, delete on a filled one; nothing without a loaded track. Gives the
 * non-cue action whose key the new cue took, if any.
 */
export function setOrDeleteCue(n: number): string | null {
  const { currentTrackId, cuesByTrack } = useCues.getState();
  if (currentTrackId === null) return null;
  const existing = slotCue(cuesByTrack[currentTrackId], n);
  if (existing) {
    deleteCue(currentTrackId, existing);
    return null;
  }
  const time = gridSnap(musicPlayer.getCurrentTime());
  useCues.getState().addCue(currentTrackId, { time, ...hotCueNameAndColor(n) });
  const added = useCues.getState().cuesByTrack[currentTrackId]?.at(-1);
  return added ? bindCueKey(added, String(n)) : null;
}

/** Seeks the player to slot `n`'s cue, when the slot holds one. */
export function jumpToSlot(n: number): void {
  const { currentTrackId, cuesByTrack } = useCues.getState();
  if (currentTrackId === null) return;
  const cue = slotCue(cuesByTrack[currentTrackId], n);
  if (cue) musicPlayer.seek(cue.time);
}

/** The text a filled slot shows for its key: upper case, "SP" for the space bar. */
export function keyFace(key: string | undefined): string {
  if (!key) return "";
  return key === " " ? "SP" : key.toUpperCase();
}
