// A running audio context costs the page a steady share of a core even in silence. After a
// while with nothing sounding the context is suspended; the next use of it resumes it (the
// shared context resumes at every call), a few milliseconds before the sound starts.

/** Nothing sounded for this long: long enough for every reverb and echo tail to die away. */
export const IDLE_SUSPEND_MS = 10_000;
const CHECK_EVERY_MS = 2_500;

/**
 * Suspends the context `context` gives after `IDLE_SUSPEND_MS` in which `sounding` was never
 * true; gives the function that stops watching.
 */
export function suspendWhenIdle(
  context: () => AudioContext | null,
  sounding: () => boolean,
  now: () => number = () => performance.now(),
): () => void {
  let quietSince: number | null = null;
  const check = () => {
    const ctx = context();
    if (!ctx || ctx.state !== "running" || sounding()) {
      quietSince = null;
      return;
    }
    quietSince ??= now();
    if (now() - quietSince < IDLE_SUSPEND_MS) return;
    quietSince = null;
    ctx
      .suspend()
      // A sound started while the suspend was under way found the context running and did not
      // resume it: resume it here.
      .then(() => (sounding() ? ctx.resume() : undefined))
      .catch((error: unknown) => console.warn("Audio context suspend failed:", error));
  };
  const timer = setInterval(check, CHECK_EVERY_MS);
  return () => clearInterval(timer);
}
