import { useRef } from "react";
import { cn } from "../../lib/helpers";
import { useWindowDrag } from "./useWindowDrag";

export interface ResizeHandleProps {
  /** Receives the pointer's movement in px since the previous report. */
  onResize: (delta: number) => void;
  /** vertical: an upright bar moved sideways; horizontal: a lying bar moved up and down. */
  orientation?: "vertical" | "horizontal";
  className?: string;
}

/**
 * A thin drag bar between two panels. It reports movements only; the owner applies and limits
 * them. While dragging, the whole page shows the resize cursor and selects no text.
 */
export function ResizeHandle({ onResize, orientation = "vertical", className }: ResizeHandleProps) {
  const vertical = orientation === "vertical";
  const cursor = vertical ? "col-resize" : "row-resize";
  const lastPosition = useRef(0);
  const along = (event: { clientX: number; clientY: number }) =>
    vertical ? event.clientX : event.clientY;

  const { start } = useWindowDrag({
    onMove: (event) => {
      const position = along(event);
      const delta = position - lastPosition.current;
      lastPosition.current = position;
      onResize(delta);
    },
    onEnd: () => {
      document.body.style.cursor = "";
      document.body.style.userSelect = "";
    },
  });

  return (
    <div
      role="separator"
      aria-orientation={orientation}
      className={cn(
        // 12 px of grip overlapping both neighbours, of which the middle 4 px are drawn.
        "relative z-10 shrink-0 bg-clip-content transition-colors select-none hover:bg-primary/30",
        vertical ? "-mx-1 w-3 cursor-col-resize px-1" : "-my-1 h-3 cursor-row-resize py-1",
        className,
      )}
      onMouseDown={(event) => {
        lastPosition.current = along(event);
        document.body.style.cursor = cursor;
        document.body.style.userSelect = "none";
        start();
      }}
    />
  );
}
