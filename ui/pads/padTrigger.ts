// A pad press becomes sound here: the pad's play mode applied to the pad engine and the music,
// its clip decoded once and played, or played by a media element when it cannot be decoded.
// The board's cells, the pad editor's test button, keyboard and MIDI all press pads here.

import { stopMusic } from "../audio/musicStop";
import { activeBankPads, usePads } from "../state/pads";
import type { Bank, Pad } from "../state/padRecords";
import { decodedAudioBuffer, loadAudioBuffer } from "../audio/audioLoader";
import { padKey } from "../audio/padKey";
import { sfxEngine } from "../audio/sfxEngine";

/**
 * Keys of presses whose clip is still decoding. A release of a hold pad, or an earlier press
 * of the same pad that has already played, takes the key out, and the waiting press plays
 * nothing.
 */
const pendingPresses = new Set<string>();

/** The press of the pad at a slot of the active bank; an empty pad is only selected. */
export async function triggerPad(slot: number): Promise<void> {
  // Selecting redraws the board at once; a clip that is decoded already starts before that.
  const select = () => usePads.getState().selectPad(slot);
  const state = usePads.getState();
  const pad = activeBankPads(state)[slot];
  if (!pad || pad.source.kind === "empty") return select();
  const key = padKey(state.activeBank, pad.id);

  // A sounding loop pad is stopped by its press, not restarted.
  if (pad.mode === "loop" && sfxEngine.stopSfxByPadId(key)) return select();
  sfxEngine.stopSfxByPadId(key);
  if (pad.mode === "kill") {
    sfxEngine.stopAllSfx();
  } else if (pad.mode === "drop") {
    stopOtherDropPads(state.banks, key);
  }
  const playMode = pad.mode === "kill" || pad.mode === "drop" ? "one_shot" : pad.mode;
  const playable = pad.source.kind === "user" && pad.source.dataUrl !== "";
  const reference = pad.source.kind === "user" ? pad.source.dataUrl : "";
  const decoded = playable ? decodedAudioBuffer(reference) : undefined;
  if (decoded) sfxEngine.playSfx(decoded, pad.settings, playMode, key);
  if (pad.mode === "kill" || pad.mode === "drop") stopMusic();
  select();
  if (!playable || decoded) return;

  pendingPresses.add(key);
  try {
    const buffer = await loadAudioBuffer(reference);
    if (pendingPresses.has(key)) sfxEngine.playSfx(buffer, pad.settings, playMode, key);
  } catch {
    if (pendingPresses.has(key)) {
      try {
        sfxEngine.playDataUrl(reference, pad.settings, playMode, key);
      } catch (error) {
        // Nothing can play this clip; the press stays silent, and the log says why.
        console.error(`Pad "${pad.label}" cannot play:`, error);
      }
    }
  } finally {
    pendingPresses.delete(key);
  }
}

/** The release of the pad at a slot: only a hold pad stops, also while still decoding. */
export function releasePad(slot: number): void {
  const state = usePads.getState();
  const pad = activeBankPads(state)[slot];
  if (!pad || pad.mode !== "hold") return;
  const key = padKey(state.activeBank, pad.id);
  pendingPresses.delete(key);
  sfxEngine.stopSfxByPadId(key);
}

/** Voices of every drop pad in every bank but the pressed one stop; other modes sound on. */
function stopOtherDropPads(banks: Bank[], pressedKey: string): void {
  banks.forEach((pads, bank) => {
    for (const pad of pads) {
      const key = padKey(bank, pad.id);
      if (pad.mode === "drop" && key !== pressedKey) sfxEngine.stopSfxByPadId(key);
    }
  });
}

/** Silences every voice of these pads of a bank, sounding or still decoding. */
export function silencePads(bank: number, pads: readonly Pad[]): void {
  for (const pad of pads) {
    const key = padKey(bank, pad.id);
    pendingPresses.delete(key);
    sfxEngine.stopSfxByPadId(key);
  }
}
