// One display-frame loop per view, and the box size it draws at; both live as long as the view.

import { type RefObject, useEffect, useRef } from "react";

/** Runs `frame` once per display frame while the view is shown; the latest `frame` is used. */
export function useFrameLoop(frame: () => void): void {
  const latest = useRef(frame);
  useEffect(() => {
    latest.current = frame;
  });
  useEffect(() => {
    let id = 0;
    const tick = () => {
      latest.current();
      id = requestAnimationFrame(tick);
    };
    id = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(id);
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
 * held to the given minimums.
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
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [box, minimum.width, minimum.height]);
  return size;
}
