import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";

export interface WindowDragHandlers {
  onMove: (event: MouseEvent) => void;
  onEnd?: () => void;
}

/**
 * A mouse drag followed across the whole window from a press until the button is released.
 * The latest handlers are used at each move, so redraws of the owner do not break the drag;
 * removing the owner ends it.
 */
export function useWindowDrag(handlers: WindowDragHandlers): {
  start: () => void;
  dragging: boolean;
} {
  const latest = useRef(handlers);
  const stopCurrent = useRef<(() => void) | null>(null);
  const [dragging, setDragging] = useState(false);

  useLayoutEffect(() => {
    latest.current = handlers;
  });

  const start = useCallback(() => {
    stopCurrent.current?.();
    const onMove = (event: MouseEvent) => latest.current.onMove(event);
    const stop = () => {
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", stop);
      stopCurrent.current = null;
      setDragging(false);
      latest.current.onEnd?.();
    };
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", stop);
    stopCurrent.current = stop;
    setDragging(true);
  }, []);

  useEffect(() => () => stopCurrent.current?.(), []);

  return { start, dragging };
}
