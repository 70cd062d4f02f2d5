// The page's one audio context: every decoded clip and every engine node lives in it.

let shared: AudioContext | null = null;

/**
 * The shared context, created on first use. A web view may hold a new context suspended until
 * the user has touched the page, so every call asks it to resume, without waiting.
 */
export function getAudioContext(): AudioContext {
  shared ??= new AudioContext({ latencyHint: "interactive" });
  if (shared.state === "suspended") shared.resume().catch(() => undefined);
  return shared;
}

/** The shared context if something has made it, without making it. */
export function existingAudioContext(): AudioContext | null {
  return shared;
}
