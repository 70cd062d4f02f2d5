// The operator's preferences: one flat record with one setter, saved whole. The four effect
// fields also reach the music player at once; every other field reaches the engines through
// the code that sets it.

import { createPersistedStore } from "./persistence";
import {
  booleanOr,
  isHexColor,
  nearestOf,
  numberWithin,
  oneOf,
  textOr,
  textOrNull,
  withoutInvalid,
  type JsonRecord,
} from "./storedShapes";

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
  /** Stores the value as `repairSetting` makes it; the effect fields go to the music player first. */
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

const transitionModes: readonly TransitionMode[] = ["none", "fade", "crossfade"];
const effectTypes: readonly EffectType[] = ["echo", "echo-out", "reverb", "flanger", "none"];
const themeColors: readonly ThemeColor[] = ["blue", "red", "green", "purple", "orange", "custom"];
const colorModes: readonly ColorMode[] = ["dark", "light"];
/** The lengths the queue panel steps through, in seconds. */
export const TRANSITION_DURATIONS = [1, 2, 4, 8] as const;
/** The effect times the deck offers, in beats. */
export const EFFECT_BEATS = [0.125, 0.25, 0.5, 0.75, 1, 2, 4] as const;

type Repair = (value: unknown, fallback: never) => unknown;
const within =
  (min: number, max: number): Repair =>
  (value, fallback) =>
    numberWithin(value, min, max, fallback);
const choice =
  <T>(allowed: readonly T[]): Repair =>
  (value, fallback) =>
    oneOf(value, allowed, fallback);
const nearest =
  (allowed: readonly number[]): Repair =>
  (value, fallback) =>
    nearestOf(value, allowed, fallback);
const flag: Repair = (value, fallback) => booleanOr(value, fallback);
const text: Repair = (value, fallback) => textOr(value, fallback);
const anyNumber = within(-Number.MAX_VALUE, Number.MAX_VALUE);

// What each field may hold; gains are factors 0..1 and times the ranges the Audio tab writes.
const settingRepairs: { [K in keyof Settings]: Repair } = {
  masterVolume: within(0, 1),
  musicVolume: within(0, 1),
  sfxVolume: within(0, 1),
  monitorVolume: within(0, 1),
  duckAmount: within(0, 1),
  duckAttack: within(0.001, 0.5),
  duckRelease: within(0.05, 2),
  autoNext: flag,
  transitionMode: choice(transitionModes),
  transitionDuration: nearest(TRANSITION_DURATIONS),
  visualizer: text,
  visualizerSensitivity: anyNumber,
  visualizerEnabled: flag,
  accent: text,
  showWaveform: flag,
  showLibraryOnStartup: flag,
  defaultSceneId: (value) => textOrNull(value),
  audioOutputs: (value, fallback) =>
    typeof value === "object" && value !== null && !Array.isArray(value)
      ? withoutInvalid(value as JsonRecord, Object.keys(value), (name) => typeof name === "string")
      : { ...(fallback as AudioOutputs) },
  midiAutoDetect: flag,
  hasSeenWelcome: flag,
  effectType: choice(effectTypes),
  effectDepth: within(0, 1),
  effectBeat: nearest(EFFECT_BEATS),
  effectOn: flag,
  themeColor: choice(themeColors),
  customThemeColor: (value, fallback) => (isHexColor(value) ? value : fallback),
  colorMode: choice(colorModes),
  monochromeBackgrounds: flag,
  hasLoadedDefaultScene: flag,
  vinylStartTime: within(0, 3),
  vinylStopTime: within(0, 5),
  waveformStyle: text,
  quantizeEnabled: flag,
};

/**
 * The value a field can hold: a number out of its range clamped (a non-finite one at its
 * default), a name outside its fixed set, a wrong type or a malformed colour at the default.
 * A name that is no Settings field keeps its value.
 */
export function repairSetting(field: string, value: unknown): unknown {
  if (!Object.hasOwn(settingRepairs, field)) return value;
  const key = field as keyof Settings;
  return settingRepairs[key](value, DEFAULT_SETTINGS[key] as never);
}

/** Every Settings field of `state` made one its readers can take (see `repairSetting`). */
export function repairSettings<S extends Settings>(state: S): S {
  const repaired = { ...state } as Record<string, unknown>;
  for (const field of Object.keys(settingRepairs)) {
    repaired[field] = repairSetting(field, repaired[field]);
  }
  return repaired as S;
}

export const settingsStorageKey = "zelvano-settings-v2";

export const useSettings = createPersistedStore<SettingsState>(
  settingsStorageKey,
  (setState) => ({
    ...DEFAULT_SETTINGS,
    audioOutputs: { ...DEFAULT_SETTINGS.audioOutputs },
    set: (field, value) => {
      const repaired = repairSetting(field, value);
      // A failing player call leaves the field and the stored document as they were.
      forwardEffect(field, repaired);
      setState({ [field]: repaired } as Partial<SettingsState>);
    },
  }),
  { normalise: repairSettings },
);
