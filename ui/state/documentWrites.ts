// When stored documents are written: a set that leaves every saved field as it was (compared
// by reference) writes nothing, and changes within one frame are written together after it.
// Whatever waits is written at once when the page hides or goes away, and by
// `flushStoredDocuments` before the host quits.

type Write = () => void;

// Each key's latest document, waiting for the frame's end.
const waiting = new Map<string, Write>();
let scheduled = 0;

/** Writes the document of `key` now, when one waits; a failure is logged, not thrown. */
export function flushStoredDocument(key: string): void {
  const write = waiting.get(key);
  if (!write) return;
  waiting.delete(key);
  try {
    write();
  } catch (error) {
    // Nobody is left to hear it: the change that made it returned long ago.
    console.error(`Could not store "${key}":`, error);
  }
}

/** Writes every document that waits, now. */
export function flushStoredDocuments(): void {
  scheduled++;
  for (const key of [...waiting.keys()]) flushStoredDocument(key);
}

function scheduleFlush(): void {
  const ticket = scheduled;
  const run = () => {
    if (ticket === scheduled) flushStoredDocuments();
  };
  // A hidden page gets no frames; the timer stands in for them there.
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(run);
  setTimeout(run, 250);
}

/** Replaces the document waiting under `key` and has it written after this frame. */
export function writeAfterFrame(key: string, write: Write): void {
  const first = waiting.size === 0;
  waiting.set(key, write);
  if (first) scheduleFlush();
}

/** True when some saved field is no longer the very value it was. */
export function savedFieldsChanged(
  before: Readonly<Record<string, unknown>> | null,
  after: Readonly<Record<string, unknown>>,
): boolean {
  if (before === null) return true;
  const keys = Object.keys(after);
  if (keys.length !== Object.keys(before).length) return true;
  return keys.some((key) => !Object.is(before[key], after[key]));
}

if (typeof window !== "undefined") {
  // The last chance to keep a change: a hidden page may be closed without another frame.
  window.addEventListener("pagehide", flushStoredDocuments);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") flushStoredDocuments();
  });
}
