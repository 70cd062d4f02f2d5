// A deck view's share of the page's one frame loop, and the box size it draws at; both live as
// long as the view.

import { type RefObject, useEffect, useRef } from "react";
import { onEveryFrame, wakeFrames } from "../lib/frameLoop";
import { usePlayerStatus } from "../music";

/**
 * Runs `frame` at the frames of the shared loop while the view is shown; the latest `frame` is
 * used. The loop runs while the player plays or scratches; a render of the view or a change of
 * the player's status asks for one frame more, so a paused deck draws its change once.
 */
export function useFrameLoop(frame: () => void): void {
  const latest = useRef(frame);
  useEffect(() => {
    latest.current = frame;
    wakeFrames();
  });
  useEffect(() => {
    const stop = onEveryFrame(() => latest.current());
    const unsubscribe = usePlayerStatus.subscribe(wakeFrames);
    return () => {
      unsubscribe();
      stop();
    };
  }, []);
}

export interface BoxSize {
  width: number;
  height: number;
  /** Rises on every size report, so a loop can tell that it must redraw. */
  version: number;
}

/**
 * The box's size in logical pixels: `initial` until its first report, then the reported size
 * held to the given minimums. A report wakes the frame loop.
 */
export function useBoxSize(
  box: RefObject<HTMLElement | null>,
  initial: { width: number; height: number },
  minimum: { width: number; height: number },
): RefObject<BoxSize> {
  const size = useRef<BoxSize>({ ...initial, version: 0 });
  useEffect(() => {
    const element = box.current;
    if (!element) return;
    const observer = new ResizeObserver((entries) => {
      const rect = entries[0]?.contentRect;
      if (!rect) return;
      size.current.width = Math.max(minimum.width, rect.width);
      size.current.height = Math.max(minimum.height, rect.height);
      size.current.version += 1;
      wakeFrames();
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [box, minimum.width, minimum.height]);
  return size;
}
