// The page's one dispatcher, wired to the real pads, mixer and music player.

import { sfxEngine } from "../pads/sfxEngine";
import {
  applyVolume,
  createActionDispatcher,
  type MusicTransport,
  type PadTriggers,
} from "./dispatcher";
import { createMusicFade, type FadeStage } from "./musicFade";
import type { VolumeField } from "./volume";

// The board's press and release join here when the pad board lands.
const boardTriggers: PadTriggers = {
  triggerPad: () => undefined,
  releasePad: () => undefined,
};

// The music player joins here when it lands; until then transport actions do nothing.
const musicTransport = (): MusicTransport | null => null;

// The mixer's fade stage of the music bus joins here; without it a fade does nothing.
const musicFadeStage = (): FadeStage | null => null;

/** The page's fade-out of the music, shared by every input. */
export const musicFade = createMusicFade(musicFadeStage, () => musicTransport()?.stop());

export const { runAction, releasePadSlot } = createActionDispatcher({
  pads: boardTriggers,
  player: musicTransport,
  mixer: sfxEngine,
  fade: musicFade,
});

/** Sets one of the three volumes in the settings and in the mixer at once. */
export const setVolume = (field: VolumeField, volume: number) =>
  applyVolume(sfxEngine, field, volume);
