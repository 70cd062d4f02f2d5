// The three volumes the operator drives from keys, MIDI and the settings: each lives in the
// settings store and in the mixer, and every change goes to both.

/** The settings fields that hold a volume. */
export type VolumeField = "masterVolume" | "musicVolume" | "sfxVolume";

/** One press of a volume key. */
export const VOLUME_STEP = 0.05;
/** What an unmute gives back when the level before the mute is not known. */
export const UNMUTED_VOLUME = 0.85;
/** The largest MIDI data value, which gives full volume. */
export const MIDI_VALUE_MAX = 127;

/** A step up or down, bounded to 0..1 and never rounded to the step. */
export function steppedVolume(current: number, direction: 1 | -1): number {
  return Math.min(1, Math.max(0, current + direction * VOLUME_STEP));
}

// The level each channel had when it was last muted, shared by the mixer's buttons and the
// mute actions so that either one undoes the other's mute.
const levelsBeforeMute = new Map<VolumeField, number>();

/** Mute when anything is heard, else back to the level the channel had before its mute. */
export function toggledMute(field: VolumeField, current: number): number {
  if (current > 0) {
    levelsBeforeMute.set(field, current);
    return 0;
  }
  return levelsBeforeMute.get(field) ?? UNMUTED_VOLUME;
}

/** Forgets every remembered level, as at page load. */
export function forgetLevelsBeforeMute(): void {
  levelsBeforeMute.clear();
}

/** A controller's data value as a volume; undefined without a value (a key press). */
export function absoluteVolume(value: number | undefined): number | undefined {
  if (value === undefined || !Number.isFinite(value)) return undefined;
  return Math.min(1, Math.max(0, value / MIDI_VALUE_MAX));
}
