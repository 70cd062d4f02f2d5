import type { MusicPlayer } from "../music";
import type { SfxEngine } from "../audio/sfxEngine";
import { DEFAULT_SETTINGS, type Settings } from "../state/settings";

/** What the settings set on the pad engine. */
export type PadEngineSettings = Pick<
  SfxEngine,
  | "setMasterVolume"
  | "setMusicVolume"
  | "setSfxBusVolume"
  | "duckAmount"
  | "duckAttack"
  | "duckRelease"
>;

/** What the settings set on the music player. */
export type PlayerEngineSettings = Pick<MusicPlayer, "vinylStartTime" | "vinylStopTime">;

/** The settings store as far as this needs it: its state and its change events. */
export interface SettingsSource {
  getState(): Settings;
  subscribe(listener: (state: Settings, previous: Settings) => void): () => void;
}

type EngineField = keyof Settings;

/** Each carried field and how it reaches the engines. */
const carriers: ReadonlyArray<
  [
    EngineField,
    (settings: Settings, engine: PadEngineSettings, player: PlayerEngineSettings) => void,
  ]
> = [
  ["masterVolume", (settings, engine) => engine.setMasterVolume(settings.masterVolume)],
  ["musicVolume", (settings, engine) => engine.setMusicVolume(settings.musicVolume)],
  ["sfxVolume", (settings, engine) => engine.setSfxBusVolume(settings.sfxVolume)],
  ["duckAmount", (settings, engine) => (engine.duckAmount = settings.duckAmount)],
  ["duckAttack", (settings, engine) => (engine.duckAttack = settings.duckAttack)],
  ["duckRelease", (settings, engine) => (engine.duckRelease = settings.duckRelease)],
  // A missing vinyl time counts as its default, so the player brakes as the settings say.
  [
    "vinylStartTime",
    (settings, _engine, player) =>
      (player.vinylStartTime = settings.vinylStartTime ?? DEFAULT_SETTINGS.vinylStartTime),
  ],
  [
    "vinylStopTime",
    (settings, _engine, player) =>
      (player.vinylStopTime = settings.vinylStopTime ?? DEFAULT_SETTINGS.vinylStopTime),
  ],
];

/**
 * The one way the volumes, the ducking and the vinyl times reach the engines: put in at once,
 * then again whenever one of them changes, whoever changed it. The effect fields are handed to
 * the player by the store's `set` itself, before they are stored. Returns the unsubscribe.
 */
export function carrySettingsToEngines(
  settings: SettingsSource,
  engine: PadEngineSettings,
  player: PlayerEngineSettings,
): () => void {
  const current = settings.getState();
  for (const [, carry] of carriers) carry(current, engine, player);
  return settings.subscribe((state, previous) => {
    for (const [field, carry] of carriers) {
      if (state[field] !== previous[field]) carry(state, engine, player);
    }
  });
}
