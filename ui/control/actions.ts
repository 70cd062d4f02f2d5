// The page's one dispatcher, wired to the real pads, mixer and music player.

import { mixer } from "../audio/mixer";
import { sfxEngine } from "../audio/sfxEngine";
import { musicPlayer } from "../music";
import { releasePad, triggerPad } from "../pads/padTrigger";
import {
  applyVolume,
  createActionDispatcher,
  type MixerControls,
  type PadTriggers,
} from "./dispatcher";
import { createMusicFade } from "./musicFade";
import type { VolumeField } from "./volume";

const boardTriggers: PadTriggers = { triggerPad, releasePad };

/** The stop of every pad voice, which the pad engine owns. */
const mixerControls: MixerControls = { stopAllSfx: (fade) => sfxEngine.stopAllSfx(fade) };

/** The page's fade-out of the music, shared by every input. */
export const musicFade = createMusicFade(
  () => (mixer.buses?.musicGain ? musicPlayer : null),
  mixer,
);

export const { runAction, releasePadSlot } = createActionDispatcher({
  pads: boardTriggers,
  player: () => musicPlayer,
  mixer: mixerControls,
  fade: musicFade,
});

/** Sets one of the three volumes in the settings, which carry it to the mixer. */
export const setVolume = (field: VolumeField, volume: number) => applyVolume(field, volume);
