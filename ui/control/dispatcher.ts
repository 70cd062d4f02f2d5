// Every key, MIDI message and button that the operator binds ends here: an action id becomes
// a pad press, a scene load, a cue jump, a transport or mode change, a volume or a bank switch.

import type { Cue } from "../state/cues";
import { useCues } from "../state/cues";
import { usePads } from "../state/pads";
import { useScenes, type Scene } from "../state/scenes";
import { useSettings } from "../state/settings";
import {
  CUE_ACTION_PREFIX,
  isFixedAction,
  PAD_ACTION_PREFIX,
  PAD_POSITIONS,
  padPosition,
  SCENE_ACTION_PREFIX,
  type FixedAction,
} from "./actionIds";
import type { MusicFade } from "./musicFade";
import { absoluteVolume, steppedVolume, toggledMute, type VolumeField } from "./volume";

/** The board's press and release of a pad position of the active bank. */
export interface PadTriggers {
  triggerPad(position: number): unknown;
  releasePad(position: number): void;
}

export type RepeatMode = "none" | "all" | "one";

/** What the actions drive of the music player. */
export interface MusicTransport {
  getState(): string;
  play(): void;
  pause(): void;
  stop(): void;
  next(): void;
  prev(): void;
  getRepeat(): string;
  setRepeat(mode: RepeatMode): void;
  getShuffle(): boolean;
  setShuffle(on: boolean): void;
  jumpToCue(cue: Cue): void;
}

/** The stop of every pad voice; the volumes reach the mixer from the settings. */
export interface MixerControls {
  stopAllSfx(fade?: number): void;
}

/** The load of a saved scene onto the board: its pads into `bank`, or every bank it has. */
export type SceneLoader = (scene: Scene, bank: number, layout: "whole" | "pads") => void;

export interface ControlTargets {
  pads: PadTriggers;
  /** The music player, or null while the page has none. */
  player: () => MusicTransport | null;
  mixer: MixerControls;
  fade: MusicFade;
  loadScene: SceneLoader;
}

export interface ActionDispatcher {
  /** Runs an action; `value` is the MIDI data value that fired it (none from the keyboard). */
  runAction(action: string, value?: number): void;
  /** Ends a held pad at a position of the active bank. */
  releasePadSlot(position: number): void;
}

/** The fade of pad voices when everything stops. */
const STOP_ALL_FADE = 0.05;

const nextRepeat: Record<string, RepeatMode> = { none: "all", all: "one" };

/** Writes a volume to the settings, which carry it to the mixer. */
export function applyVolume(field: VolumeField, volume: number): void {
  useSettings.getState().set(field, volume);
}

type VolumeChange = (current: number, value: number | undefined) => number | undefined;

const volumeActions: Partial<Record<FixedAction, [VolumeField, VolumeChange]>> = {};
for (const [prefix, field] of [
  ["music", "musicVolume"],
  ["sfx", "sfxVolume"],
  ["master", "masterVolume"],
] as const) {
  volumeActions[`${prefix}_vol_up`] = [field, (current) => steppedVolume(current, 1)];
  volumeActions[`${prefix}_vol_down`] = [field, (current) => steppedVolume(current, -1)];
  volumeActions[`${prefix}_mute`] = [field, (current) => toggledMute(field, current)];
  volumeActions[`${prefix}_vol_abs`] = [field, (_current, value) => absoluteVolume(value)];
}

function switchBank(offset: 1 | -1): void {
  const { banks, activeBank, setActiveBank } = usePads.getState();
  if (banks.length === 0) return;
  setActiveBank((activeBank + offset + banks.length) % banks.length);
}

/** A cue of the track on the deck; a cue of another track would seek into the wrong song. */
function loadedTrackCue(cueId: string): Cue | undefined {
  const { currentTrackId, cuesByTrack } = useCues.getState();
  if (currentTrackId === null) return undefined;
  return cuesByTrack[currentTrackId]?.find((cue) => cue.id === cueId);
}

export function createActionDispatcher(targets: ControlTargets): ActionDispatcher {
  const { pads, mixer, fade } = targets;

  /** A scene action loads the scene's pads into the active bank only, whatever else it holds. */
  function loadScene(sceneId: string): void {
    const scene = useScenes.getState().scenes.find((candidate) => candidate.id === sceneId);
    if (scene) targets.loadScene(scene, usePads.getState().activeBank, "pads");
  }

  // A press decodes in the background; a clip that fails there has its own fallback, and
  // nothing of it reaches the key or MIDI handler that pressed.
  function pressPad(position: number): void {
    Promise.resolve(pads.triggerPad(position)).catch((error: unknown) =>
      console.error("Pad press failed:", error),
    );
  }

  function transport(action: FixedAction, player: MusicTransport): boolean {
    switch (action) {
      case "play_pause":
        fade.cancel();
        if (player.getState() === "playing") player.pause();
        else player.play();
        return true;
      case "stop":
        fade.cancel();
        player.stop();
        return true;
      case "next":
        player.next();
        return true;
      case "prev":
        player.prev();
        return true;
      case "loop_toggle":
      case "repeat_toggle":
        player.setRepeat(nextRepeat[player.getRepeat()] ?? "none");
        return true;
      case "shuffle_toggle":
        player.setShuffle(!player.getShuffle());
        return true;
      default:
        return false;
    }
  }

  function runFixed(action: FixedAction, value: number | undefined): void {
    const volume = volumeActions[action];
    if (volume) {
      const [field, change] = volume;
      const next = change(useSettings.getState()[field], value);
      if (next !== undefined) applyVolume(field, next);
      return;
    }
    switch (action) {
      case "bank_next":
        return switchBank(1);
      case "bank_prev":
        return switchBank(-1);
      case "fade_out":
        return fade.fadeOut();
      case "stop_all":
        fade.cancel();
        mixer.stopAllSfx(STOP_ALL_FADE);
        targets.player()?.stop();
        return;
    }
    const player = targets.player();
    if (player) transport(action, player);
  }

  return {
    runAction(action, value) {
      if (action.startsWith(PAD_ACTION_PREFIX)) {
        const position = padPosition(action);
        if (position !== undefined && position < PAD_POSITIONS) pressPad(position);
      } else if (action.startsWith(SCENE_ACTION_PREFIX)) {
        loadScene(action.slice(SCENE_ACTION_PREFIX.length));
      } else if (action.startsWith(CUE_ACTION_PREFIX)) {
        const cue = loadedTrackCue(action.slice(CUE_ACTION_PREFIX.length));
        if (cue) targets.player()?.jumpToCue(cue);
      } else if (isFixedAction(action)) {
        runFixed(action, value);
      }
    },
    releasePadSlot(position) {
      pads.releasePad(position);
    },
  };
}
