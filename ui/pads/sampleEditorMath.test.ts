import { describe, expect, it } from "vitest";
import { draggedZoom, handlePatch, overlayPercent, scrolledZoom, timeAt } from "./sampleEditorMath";

const region = { start: 1, end: 3 };

describe("handle drags", () => {
  it.each([
    ["start", 0.5, { startOffset: 0.5 }],
    ["start", -2, { startOffset: 0 }],
    ["start", 3.5, { startOffset: 2.99 }], // stops 0.01 s before the end
    ["end", 3.5, { endOffset: 3.5 }],
    ["end", 9, { endOffset: 4 }], // never past the clip
    ["end", 0.2, { endOffset: 1.01 }], // stops 0.01 s after the start
    ["fadeIn", 1.5, { fadeIn: 0.5 }],
    ["fadeIn", 0, { fadeIn: 0 }],
    ["fadeIn", 9, { fadeIn: 2 }], // up to the whole region
    ["fadeOut", 2.5, { fadeOut: 0.5 }],
    ["fadeOut", -1, { fadeOut: 2 }],
  ] as const)("%s dragged to %s s writes %j", (mode, t, patch) => {
    const written = handlePatch(mode, t, region, 4);
    for (const [field, value] of Object.entries(patch)) {
      expect(written[field as keyof typeof written]).toBeCloseTo(value, 9);
    }
  });

  it("stores an explicit end offset at the clip's end", () => {
    expect(handlePatch("end", 4, region, 4)).toEqual({ endOffset: 4 });
  });

  it("reads the pointer inside the visible window only", () => {
    const zoom = { zoomStart: 2, zoomEnd: 4 };
    expect(timeAt(50, 100, zoom)).toBe(3);
    expect(timeAt(-30, 100, zoom)).toBe(2);
    expect(timeAt(130, 100, zoom)).toBe(4);
  });

  it("places overlays within -10 % .. 110 %", () => {
    const zoom = { zoomStart: 2, zoomEnd: 4 };
    expect(overlayPercent(3, zoom)).toBe(50);
    expect(overlayPercent(0, zoom)).toBe(-10);
    expect(overlayPercent(9, zoom)).toBe(110);
  });
});

describe("zoom window", () => {
  it("never becomes shorter than 0.1 s", () => {
    const zoom = { zoomStart: 1, zoomEnd: 2 };
    expect(draggedZoom("zoomLeft", 1.98, zoom, 4).zoomStart).toBeCloseTo(1.9);
    expect(draggedZoom("zoomRight", 0, zoom, 4).zoomEnd).toBeCloseTo(1.1);
    expect(draggedZoom("zoomLeft", -1, zoom, 4).zoomStart).toBe(0);
    expect(draggedZoom("zoomRight", 9, zoom, 4).zoomEnd).toBe(4);
  });

  it("stays the whole clip for a clip shorter than 0.1 s", () => {
    const zoom = { zoomStart: 0, zoomEnd: 0.05 };
    expect(draggedZoom("zoomLeft", 0.04, zoom, 0.05)).toEqual(zoom);
    expect(draggedZoom("zoomRight", 0.01, zoom, 0.05)).toEqual(zoom);
  });

  it.each([
    [1, 0.5, { zoomStart: 1.5, zoomEnd: 2.5 }],
    [1, -3, { zoomStart: 0, zoomEnd: 1 }],
    [1, 9, { zoomStart: 3, zoomEnd: 4 }],
  ])("scrolls from %s by %s keeping its length", (anchor, shift, expected) => {
    expect(scrolledZoom(anchor, 1, shift, 4)).toEqual(expected);
  });
});
