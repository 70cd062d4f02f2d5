// The operator's preferences: one flat record with one setter, saved whole. The four effect
// fields also reach the music player at once; every other field reaches the engines through
// the code that sets it.

import { createPersistedStore } from "./persistence";
import { textOrNull, withoutInvalid, type JsonRecord } from "./storedShapes";

export type TransitionMode = "none" | "fade" | "crossfade";
/** The music player's effects; "none" is accepted and means no effect. */
export type EffectType = "echo" | "echo-out" | "reverb" | "flanger" | "none";
export type ThemeColor = "blue" | "red" | "green" | "purple" | "orange" | "custom";
export type ColorMode = "dark" | "light";
/** "prism", the stored default, and any unknown style draw like "spectral". */
export type WaveformStyle = "solid" | "spectral" | "threeband" | "fire" | "ice" | "prism";

/** Output device names; a stored record replaces the default whole, so members may be missing. */
export interface AudioOutputs {
  music?: string;
  sfx?: string;
  preview?: string;
}

/** Fields in the order of the stored document. Ten of them have no behaviour and are kept only. */
export interface Settings {
  masterVolume: number;
  musicVolume: number;
  sfxVolume: number;
  monitorVolume: number;
  /** Gain of the music bus while pads duck it. */
  duckAmount: number;
  duckAttack: number;
  duckRelease: number;
  autoNext: boolean;
  transitionMode: TransitionMode;
  /** Seconds: 1, 2, 4 or 8. */
  transitionDuration: number;
  visualizer: string;
  visualizerSensitivity: number;
  visualizerEnabled: boolean;
  accent: string;
  showWaveform: boolean;
  showLibraryOnStartup: boolean;
  defaultSceneId: string | null;
  audioOutputs: AudioOutputs;
  midiAutoDetect: boolean;
  hasSeenWelcome: boolean;
  effectType: EffectType;
  effectDepth: number;
  /** Effect time in beats. */
  effectBeat: number;
  effectOn: boolean;
  themeColor: ThemeColor;
  customThemeColor: string;
  colorMode: ColorMode;
  monochromeBackgrounds: boolean;
  hasLoadedDefaultScene: boolean;
  vinylStartTime: number;
  vinylStopTime: number;
  waveformStyle: WaveformStyle;
  /** Snap new cue and loop positions to the beat grid. */
  quantizeEnabled: boolean;
}

export const DEFAULT_SETTINGS: Readonly<Settings> = Object.freeze({
  masterVolume: 0.85,
  musicVolume: 0.85,
  sfxVolume: 1,
  monitorVolume: 0,
  duckAmount: 0.3,
  duckAttack: 0.05,
  duckRelease: 0.4,
  autoNext: true,
  transitionMode: "none",
  transitionDuration: 2,
  visualizer: "spectrum",
  visualizerSensitivity: 1,
  visualizerEnabled: true,
  accent: "blue",
  showWaveform: true,
  showLibraryOnStartup: true,
  defaultSceneId: null,
  audioOutputs: Object.freeze({ music: "Default", sfx: "Default", preview: "Default" }),
  midiAutoDetect: true,
  hasSeenWelcome: false,
  effectType: "echo",
  effectDepth: 0.5,
  effectBeat: 0.5,
  effectOn: false,
  themeColor: "blue",
  customThemeColor: "#3B82F6",
  colorMode: "dark",
  monochromeBackgrounds: false,
  hasLoadedDefaultScene: false,
  vinylStartTime: 0.3,
  vinylStopTime: 0.5,
  waveformStyle: "prism",
  quantizeEnabled: true,
});

export interface SettingsActions {
  /** Stores the value unchecked; the effect fields go to the music player first. */
  set<K extends keyof Settings>(field: K, value: Settings[K]): void;
}

export type SettingsState = Settings & SettingsActions;

/** The music player's effect operations that `set` forwards to. */
export interface MusicEffectControls {
  setEffectType(effect: string): void;
  setEffectDepth(depth: number): void;
  setEffectBeat(beats: number): void;
  setEffectEnabled(enabled: boolean): void;
}

// The music player hands itself over when it is created, so this store depends on no engine.
let effectControls: MusicEffectControls | null = null;

/** Makes `set` forward the four effect fields to the given player; null stops forwarding. */
export function forwardEffectsTo(controls: MusicEffectControls | null): void {
  effectControls = controls;
}

function forwardEffect(field: string, value: unknown): void {
  if (!effectControls) return;
  if (field === "effectType") effectControls.setEffectType(value as string);
  else if (field === "effectDepth") effectControls.setEffectDepth(value as number);
  else if (field === "effectBeat") effectControls.setEffectBeat(value as number);
  else if (field === "effectOn") effectControls.setEffectEnabled(value as boolean);
}

export const useSettings = createPersistedStore<SettingsState>(
  "zelvano-settings-v2",
  (setState) => ({
    ...DEFAULT_SETTINGS,
    audioOutputs: { ...DEFAULT_SETTINGS.audioOutputs },
    set: (field, value) => {
      // A failing player call leaves the field and the stored document as they were.
      forwardEffect(field, value);
      setState({ [field]: value } as Partial<SettingsState>);
    },
  }),
  {
    // A stored output record replaces the default whole; only its members' type is checked.
    normalise: (state) => ({
      ...state,
      defaultSceneId: textOrNull(state.defaultSceneId),
      audioOutputs: withoutInvalid(
        state.audioOutputs as unknown as JsonRecord,
        Object.keys(state.audioOutputs),
        (name) => typeof name === "string",
      ) as unknown as AudioOutputs,
    }),
  },
);
