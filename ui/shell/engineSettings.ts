import type { SfxEngine } from "../pads/sfxEngine";
import type { Settings } from "../state/settings";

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

/**
 * Puts the stored volumes and ducking into the pad engine at start, so they hold before the
 * settings screen is first opened.
 */
export function syncEngineSettingsOnStart(settings: Settings, engine: PadEngineSettings): void {
  engine.setMasterVolume(settings.masterVolume);
  engine.setMusicVolume(settings.musicVolume);
  engine.setSfxBusVolume(settings.sfxVolume);
  engine.duckAmount = settings.duckAmount;
  engine.duckAttack = settings.duckAttack;
  engine.duckRelease = settings.duckRelease;
  // The vinyl times go to the music player when it registers itself, a missing one as in
  // DEFAULT_SETTINGS, so the player brakes as the settings screen says.
}
