// Draws only the rows of a long list that are in view: the scrolling box's position and height
// give the first and last row, with a margin either side.

import { useEffect, useState, type RefObject } from "react";
import { cancelFrame, requestFrame } from "../lib/frameLoop";

export interface RowWindow {
  start: number;
  end: number;
  /** Space standing in for the rows above and below. */
  padTop: number;
  padBottom: number;
  /**
   * The most rows a window of this view height holds: `position % slots` names a drawn row's
   * slot, which a row keeps while it stays in view and hands on to a row coming into view.
   */
  slots: number;
}

// Spare rows either side: enough to cover a fast scroll's frame ahead of the redraw, few
// enough that a new search refills little more than the view.
const OVERSCAN_ROWS = 4;

/** The rows [start, end) to draw for a box scrolled to `scrollTop`, `viewHeight` high. */
export function rowWindow(
  rowCount: number,
  rowHeight: number,
  scrollTop: number,
  viewHeight: number,
  offsetTop = 0,
): RowWindow {
  if (rowCount === 0 || rowHeight <= 0) {
    return { start: 0, end: 0, padTop: 0, padBottom: 0, slots: 1 };
  }
  const top = Math.max(0, scrollTop - offsetTop);
  const slots = Math.ceil(Math.max(0, viewHeight) / rowHeight) + 2 * OVERSCAN_ROWS + 1;
  const first = Math.max(0, Math.floor(top / rowHeight) - OVERSCAN_ROWS);
  // Below the top, always `slots` rows (when the list has them): a window that grew and shrank
  // by one row as it moved would drop a row and make another instead of refilling one.
  const end = Math.min(
    rowCount,
    first === 0 ? Math.ceil((top + viewHeight) / rowHeight) + OVERSCAN_ROWS : first + slots,
  );
  const start = first === 0 ? 0 : Math.max(0, end - slots);
  return { start, end, padTop: start * rowHeight, padBottom: (rowCount - end) * rowHeight, slots };
}

/**
 * The drawn rows' positions in slot order (`position % slots`): rendered in this order, a row
 * keeps its element while in view and a scroll refills the slots it uncovers, in place.
 */
export function positionsBySlot({ start, end, slots }: RowWindow): number[] {
  const positions: number[] = [];
  for (let position = start; position < end; position++) positions.push(position);
  return positions.sort((a, b) => (a % slots) - (b % slots));
}

/** The window of rows of `box`, kept current on scroll and resize. */
export function useWindowedRows(
  box: RefObject<HTMLElement | null>,
  rowCount: number,
  rowHeight: number,
  offsetTop = 0,
): RowWindow {
  const [view, setView] = useState({ scrollTop: 0, height: 800 });
  useEffect(() => {
    const element = box.current;
    if (!element) return;
    let frame = 0;
    const measure = () => {
      frame = 0;
      setView((previous) =>
        previous.scrollTop === element.scrollTop && previous.height === element.clientHeight
          ? previous
          : { scrollTop: element.scrollTop, height: element.clientHeight },
      );
    };
    const onScroll = () => {
      if (frame === 0) frame = requestFrame(measure);
    };
    measure();
    element.addEventListener("scroll", onScroll, { passive: true });
    const observer = new ResizeObserver(onScroll);
    observer.observe(element);
    return () => {
      element.removeEventListener("scroll", onScroll);
      observer.disconnect();
      if (frame !== 0) cancelFrame(frame);
    };
  }, [box]);
  return rowWindow(rowCount, rowHeight, view.scrollTop, view.height, offsetTop);
}
