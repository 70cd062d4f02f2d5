// One animation-frame loop for everything on the page that follows live state. It asks the
// browser for a frame only while something needs one: a listener that says it still moves, a
// one-off callback, or a wake after a change. A page where nothing moves draws nothing.

/** Called once per display frame while the loop runs; true asks for the next frame too. */
type FrameListener = (time: number) => boolean | void;

const listeners = new Set<FrameListener>();
const pending = new Map<number, FrameListener>();
let nextPendingId = 0;
let frame: number | null = null;

function ask(): void {
  frame ??= requestAnimationFrame(tick);
}

function tick(time: number): void {
  frame = null;
  const due = [...pending.values()];
  pending.clear();
  for (const callback of due) callback(time);
  let moving = false;
  for (const listener of listeners) if (listener(time) === true) moving = true;
  if (moving || pending.size > 0) ask();
}

/**
 * Calls `listener` every frame the loop runs until the returned function is called; the loop
 * runs one frame for a new listener, and goes on while any listener returns true.
 */
export function onEveryFrame(listener: FrameListener): () => void {
  listeners.add(listener);
  ask();
  return () => {
    listeners.delete(listener);
  };
}

/** Calls `callback` once, at the next frame; gives the id `cancelFrame` takes. */
export function requestFrame(callback: (time: number) => void): number {
  const id = ++nextPendingId;
  pending.set(id, callback);
  ask();
  return id;
}

export function cancelFrame(id: number): void {
  pending.delete(id);
}

/** Something the listeners show has changed: they all run at the next frame. */
export function wakeFrames(): void {
  if (listeners.size > 0) ask();
}
