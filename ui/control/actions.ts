// The page's one dispatcher. Control imports no engine: the app root hands over the pads, the
// music player and the scene load once at start, before any key or MIDI message can arrive.

import { mixer } from "../audio/mixer";
import { sfxEngine } from "../audio/sfxEngine";
import {
  applyVolume,
  createActionDispatcher,
  type ActionDispatcher,
  type MixerControls,
  type MusicTransport,
  type PadTriggers,
  type SceneLoader,
} from "./dispatcher";
import { createMusicFade, type FadingPlayer } from "./musicFade";
import type { VolumeField } from "./volume";

/** The engines the actions drive. */
export interface ActionTargets {
  pads: PadTriggers;
  player: MusicTransport & FadingPlayer;
  loadScene: SceneLoader;
}

/** The stop of every pad voice, which the pad engine owns. */
const mixerControls: MixerControls = { stopAllSfx: (fade) => sfxEngine.stopAllSfx(fade) };

let dispatcher: ActionDispatcher | null = null;

/** Wires the dispatcher to the engines; the app root calls it once at start. */
export function setActionTargets({ pads, player, loadScene }: ActionTargets): void {
  // The page's fade-out of the music, shared by every input.
  const fade = createMusicFade(() => (mixer.buses?.musicGain ? player : null), mixer);
  dispatcher = createActionDispatcher({
    pads,
    player: () => player,
    mixer: mixerControls,
    fade,
    loadScene,
  });
}

/** The dispatcher, or null (logged) for an input that arrives before the engines are set. */
function wiredDispatcher(input: string): ActionDispatcher | null {
  if (!dispatcher) console.error(`No engines to drive yet; ${input} is ignored`);
  return dispatcher;
}

export function runAction(action: string, value?: number): void {
  wiredDispatcher(`action "${action}"`)?.runAction(action, value);
}

export function releasePadSlot(position: number): void {
  wiredDispatcher(`release of pad ${position}`)?.releasePadSlot(position);
}

/** Sets one of the three volumes in the settings, which carry it to the mixer. */
export const setVolume = (field: VolumeField, volume: number) => applyVolume(field, volume);
