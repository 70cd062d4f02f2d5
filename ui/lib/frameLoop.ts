// One animation-frame loop for everything on the page that follows live state: it runs while
// anyone listens, and each listener is called once per display frame.

type FrameListener = (time: number) => void;

const listeners = new Set<FrameListener>();
let frame: number | null = null;

function tick(time: number): void {
  frame = listeners.size > 0 ? requestAnimationFrame(tick) : null;
  for (const listener of listeners) listener(time);
}

/** Calls `listener` every display frame until the returned function is called. */
export function onEveryFrame(listener: FrameListener): () => void {
  listeners.add(listener);
  frame ??= requestAnimationFrame(tick);
  return () => {
    listeners.delete(listener);
  };
}
