// The page's one dispatcher, wired to the real pads, mixer and music player.

import { musicPlayer } from "../music";
import { releasePad, triggerPad } from "../pads/padTrigger";
import { sfxEngine } from "../audio/sfxEngine";
import { applyVolume, createActionDispatcher, type PadTriggers } from "./dispatcher";
import { createMusicFade } from "./musicFade";
import type { VolumeField } from "./volume";

const boardTriggers: PadTriggers = { triggerPad, releasePad };

/** The page's fade-out of the music, shared by every input. */
export const musicFade = createMusicFade(
  () => (sfxEngine.musicGain ? musicPlayer : null),
  sfxEngine.mixer,
);

export const { runAction, releasePadSlot } = createActionDispatcher({
  pads: boardTriggers,
  player: () => musicPlayer,
  mixer: sfxEngine,
  fade: musicFade,
});

/** Sets one of the three volumes in the settings and in the mixer at once. */
export const setVolume = (field: VolumeField, volume: number) =>
  applyVolume(sfxEngine, field, volume);
