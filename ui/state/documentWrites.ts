// When stored documents are written: a set that leaves every saved field as it was (compared
// by reference) writes nothing, and the changes one task makes (an action, an input event, a
// message) are written together once it ends, each document once with its latest state.
// Pointer input comes at most once a frame, so a drag writes at most once a frame. Whatever
// waits is also written when the page hides or goes away, and by `flushStoredDocuments`
// before the host quits.

type Write = () => void;

// Each key's latest document, waiting for the task's end.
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
    // Nobody is left to hear it: the change that made it has returned.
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
  // Before anything else runs: a reader of the storage never sees a change half written.
  queueMicrotask(() => {
    if (ticket === scheduled) flushStoredDocuments();
  });
}

/** Replaces the document waiting under `key` and has it written once this task ends. */
export function writeAfterTask(key: string, write: Write): void {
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
