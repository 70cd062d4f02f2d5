import { describe, expect, it } from "vitest";
import { rowWindow } from "./useWindowedRows";

describe("rowWindow", () => {
  const rowHeight = 40;
  const viewHeight = 700;

  it("covers the rows in view, and below the top always holds as many rows as it has slots", () => {
    const rowCount = 1000;
    let previous = rowWindow(rowCount, rowHeight, 0, viewHeight);
    // Every scroll position in steps that are no whole number of rows, to the very end.
    for (let scrollTop = 0; scrollTop <= rowCount * rowHeight - viewHeight; scrollTop += 37) {
      const window = rowWindow(rowCount, rowHeight, scrollTop, viewHeight);
      expect(window.start).toBeLessThanOrEqual(Math.floor(scrollTop / rowHeight));
      expect(window.end).toBeGreaterThanOrEqual(Math.ceil((scrollTop + viewHeight) / rowHeight));
      expect(window.end).toBeLessThanOrEqual(rowCount);
      expect(window.padTop + (window.end - window.start) * rowHeight + window.padBottom).toBe(
        rowCount * rowHeight,
      );
      if (window.start > 0) expect(window.end - window.start).toBe(window.slots);
      // A scroll refills the slots it uncovers: the rows drawn never need more slots.
      expect(window.end - window.start).toBeLessThanOrEqual(window.slots);
      expect(window.start).toBeGreaterThanOrEqual(previous.start);
      previous = window;
    }
  });

  it.each([
    { rowCount: 0, drawn: 0 },
    { rowCount: 3, drawn: 3 },
  ])("draws every row of a list shorter than the view ($rowCount rows)", ({ rowCount, drawn }) => {
    const window = rowWindow(rowCount, rowHeight, 0, viewHeight);
    expect(window.end - window.start).toBe(drawn);
    expect(window.padTop + window.padBottom).toBe(0);
  });
});
