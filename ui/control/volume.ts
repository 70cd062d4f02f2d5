// The three volumes the operator drives from keys, MIDI and the settings: each lives in the
// settings store and in the mixer, and every change goes to both.

/** The settings fields that hold a volume. */
export type VolumeField = "masterVolume" | "musicVolume" | "sfxVolume";

/** One press of a volume key. */
export const VOLUME_STEP = 0.05;
/** What an unmute gives back; the level before the mute is not remembered. */
export const UNMUTED_VOLUME = 0.85;
/** The largest MIDI data value, which gives full volume. */
export const MIDI_VALUE_MAX = 127;

/** A step up or down, bounded to 0..1 and never rounded to the step. */
export function steppedVolume(current: number, direction: 1 | -1): number {
  return Math.min(1, Math.max(0, current + direction * VOLUME_STEP));
}

/** Mute when anything is heard, else back to the unmuted level. */
export function toggledMute(current: number): number {
  return current > 0 ? 0 : UNMUTED_VOLUME;
}

/** A controller's data value as a volume; undefined without a value (a key press). */
export function absoluteVolume(value: number | undefined): number | undefined {
  if (value === undefined || !Number.isFinite(value)) return undefined;
  return Math.min(1, Math.max(0, value / MIDI_VALUE_MAX));
}
