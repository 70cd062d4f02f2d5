// Sizes and collapsed states of the side panels, saved whole so the navigation width
// survives restarts.

import { clamp } from "../lib/helpers";
import { createPersistedStore } from "./persistence";

/** The navigation sidebar's resize handle keeps `leftWidth` within these bounds. */
export const LEFT_WIDTH_MIN = 76;
export const LEFT_WIDTH_MAX = 152;
/** The sidebar is never drawn wider than this, whatever `leftWidth` says. */
export const LEFT_DRAWN_WIDTH_MAX = 104;

export interface LayoutState {
  /** The navigation sidebar is hidden, with its resize handle. */
  leftCollapsed: boolean;
  rightCollapsed: boolean;
  /** Pixels. */
  leftWidth: number;
  /** Stored only: the right-hand panel has a fixed width of its own. */
  rightWidth: number;
  /** Stored only: nothing reads it. */
  topPlayerHeight: number;

  toggleLeft: () => void;
  toggleRight: () => void;
  setLeftWidth: (pixels: number) => void;
  setRightWidth: (pixels: number) => void;
  setTopPlayerHeight: (pixels: number) => void;
}

/** The navigation width after dragging its handle `distance` pixels from `startWidth`. */
export function draggedLeftWidth(startWidth: number, distance: number): number {
  return clamp(startWidth + distance, LEFT_WIDTH_MIN, LEFT_WIDTH_MAX);
}

/** The width the navigation sidebar is drawn at. */
export function drawnLeftWidth(layout: Pick<LayoutState, "leftCollapsed" | "leftWidth">): number {
  return layout.leftCollapsed ? 0 : Math.min(layout.leftWidth, LEFT_DRAWN_WIDTH_MAX);
}

export const useLayout = createPersistedStore<LayoutState>("zelvano-layout-v2", (set) => ({
  leftCollapsed: false,
  rightCollapsed: false,
  leftWidth: 96,
  rightWidth: 360,
  topPlayerHeight: 264,

  toggleLeft: () => set((state) => ({ leftCollapsed: !state.leftCollapsed })),
  toggleRight: () => set((state) => ({ rightCollapsed: !state.rightCollapsed })),
  setLeftWidth: (pixels) => set({ leftWidth: pixels }),
  setRightWidth: (pixels) => set({ rightWidth: pixels }),
  setTopPlayerHeight: (pixels) => set({ topPlayerHeight: pixels }),
}));
