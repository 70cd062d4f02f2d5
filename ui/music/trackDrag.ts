// The drag payload that carries library tracks to the queue and playlists.

export const TRACK_IDS_TYPE = "application/x-track-ids";

/** The payload's text for a list of track ids. */
export function trackIdsPayload(ids: readonly string[]): string {
  return JSON.stringify(ids);
}

/** The ids of a dropped payload; null when it is missing, unreadable or not a non-empty list. */
export function readTrackIdsPayload(text: string | null | undefined): string[] | null {
  if (!text) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(value) || value.length === 0) return null;
  return value.every((id) => typeof id === "string") ? (value as string[]) : null;
}
