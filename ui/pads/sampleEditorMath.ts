// The sample editor's arithmetic apart from its canvases: where a time sits in the zoom
// window, what a handle drag writes, and how the zoom window moves.

import type { PadSettings } from "../state/padRecords";

/** Shortest region the start and end handles leave between them, in seconds. */
const MIN_REGION = 0.01;
/** Shortest zoom window, in seconds. */
const MIN_ZOOM = 0.1;

export interface ZoomWindow {
  zoomStart: number;
  zoomEnd: number;
}

export type HandleMode = "start" | "end" | "fadeIn" | "fadeOut";
export type StripMode = "scroll" | "zoomLeft" | "zoomRight";

/** The region and fades as the editor reads them from a pad's settings. */
export function editedRegion(settings: Partial<PadSettings>, duration: number) {
  return {
    start: settings.startOffset ?? 0,
    end: settings.endOffset ?? duration,
    fadeIn: settings.fadeIn ?? 0,
    fadeOut: settings.fadeOut ?? 0,
  };
}

/** Position of a time in the zoom window as a percentage, held to -10 .. 110. */
export function overlayPercent(t: number, zoom: ZoomWindow): number {
  const percent = ((t - zoom.zoomStart) / (zoom.zoomEnd - zoom.zoomStart)) * 100;
  return Math.min(110, Math.max(-10, percent));
}

/** Whether a time lies inside the zoom window (a handle there is shown and can be grabbed). */
export const inWindow = (t: number, zoom: ZoomWindow) => t >= zoom.zoomStart && t <= zoom.zoomEnd;

/** The time under a pointer at offset `c` of a view `width` wide, c held to the view. */
export function timeAt(c: number, width: number, zoom: ZoomWindow): number {
  const clamped = Math.min(width, Math.max(0, c));
  return zoom.zoomStart + (clamped / width) * (zoom.zoomEnd - zoom.zoomStart);
}

/** The settings a handle drag to time t writes. */
export function handlePatch(
  mode: HandleMode,
  t: number,
  region: { start: number; end: number },
  duration: number,
): Partial<PadSettings> {
  const { start, end } = region;
  switch (mode) {
    case "start":
      return { startOffset: Math.max(0, Math.min(t, end - MIN_REGION)) };
    case "end":
      return { endOffset: Math.min(duration, Math.max(t, start + MIN_REGION)) };
    case "fadeIn":
      return { fadeIn: Math.min(Math.max(0, t - start), end - start) };
    case "fadeOut":
      return { fadeOut: Math.min(Math.max(0, end - t), end - start) };
  }
}

/** Where a zoom-edge drag puts that edge; `u` is the clip time under the pointer. */
export function draggedZoom(
  mode: "zoomLeft" | "zoomRight",
  u: number,
  zoom: ZoomWindow,
  duration: number,
): ZoomWindow {
  if (mode === "zoomLeft") {
    return { ...zoom, zoomStart: Math.max(0, Math.min(u, zoom.zoomEnd - MIN_ZOOM)) };
  }
  return { ...zoom, zoomEnd: Math.min(duration, Math.max(u, zoom.zoomStart + MIN_ZOOM)) };
}

/**
 * The window moved by a scroll drag: the anchor window shifted by the pointer's travel in clip
 * time, its length kept, stopped at both ends of the clip.
 */
export function scrolledZoom(
  anchorStart: number,
  length: number,
  shift: number,
  duration: number,
): ZoomWindow {
  let zoomStart = anchorStart + shift;
  if (zoomStart < 0) zoomStart = 0;
  if (zoomStart + length > duration) zoomStart = duration - length;
  return { zoomStart, zoomEnd: zoomStart + length };
}
