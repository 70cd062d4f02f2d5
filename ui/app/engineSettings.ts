import type { MusicPlayer } from "../music";
import type { SfxEngine } from "../audio/sfxEngine";
import { DEFAULT_SETTINGS, type Settings } from "../state/settings";

/** What start-up sets on the pad engine. */
export type PadEngineSettings = Pick<
  SfxEngine,
  | "setMasterVolume"
  | "setMusicVolume"
  | "setSfxBusVolume"
  | "duckAmount"
  | "duckAttack"
  | "duckRelease"
>;

/** What start-up sets on the music player. */
export type PlayerEngineSettings = Pick<MusicPlayer, "vinylStartTime" | "vinylStopTime">;

/**
 * Puts the stored volumes, ducking and vinyl times into the engines at start, so they hold
 * before the settings screen is first opened.
 */
export function syncEngineSettingsOnStart(
  settings: Settings,
  engine: PadEngineSettings,
  player: PlayerEngineSettings,
): void {
  engine.setMasterVolume(settings.masterVolume);
  engine.setMusicVolume(settings.musicVolume);
  engine.setSfxBusVolume(settings.sfxVolume);
  engine.duckAmount = settings.duckAmount;
  engine.duckAttack = settings.duckAttack;
  engine.duckRelease = settings.duckRelease;
  // A missing vinyl time counts as its default, so the player brakes as the settings say.
  player.vinylStartTime = settings.vinylStartTime ?? DEFAULT_SETTINGS.vinylStartTime;
  player.vinylStopTime = settings.vinylStopTime ?? DEFAULT_SETTINGS.vinylStopTime;
}
