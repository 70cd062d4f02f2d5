// Small pure helpers used across the page.

/** Joins the non-empty class-name parts with single spaces, in order. */
export function cn(...parts: Array<string | false | null | undefined>): string {
  return parts.filter((part): part is string => typeof part === "string" && part !== "").join(" ");
}

/** "m:ss", or "mm:ss.mmm" with milliseconds cut (never rounded); no hour field. */
export function formatTime(seconds: number, withMillis = false): string {
  if (!Number.isFinite(seconds) || seconds < 0) return withMillis ? "00:00.000" : "0:00";
  const minutes = Math.floor(seconds / 60);
  const secs = String(Math.floor(seconds % 60)).padStart(2, "0");
  if (!withMillis) return `${minutes}:${secs}`;
  const millis = Math.floor((seconds - Math.floor(seconds)) * 1000);
  return `${String(minutes).padStart(2, "0")}:${secs}.${String(millis).padStart(3, "0")}`;
}

/** The value held between min and max; min wins when the bounds cross. */
/** A count with its noun, singular for one: "1 track", "3 tracks". */
export function countOf(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? "" : "s"}`;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.max(min, Math.min(max, value));
}

/** A random identifier: a UUID where the platform offers one, else a base-36 fraction. */
export function newId(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") {
    return crypto.randomUUID();
  }
  return Math.random().toString(36).slice(2);
}

const audioExtensionPattern = /\.(mp3|wav|flac|ogg|aac|m4a)$/i;

/** True for a file name ending in one of the playable extensions, judged by name only. */
export function isAudioFile(name: string): boolean {
  return audioExtensionPattern.test(name);
}
