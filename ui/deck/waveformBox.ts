// The look shared by both waveform boxes.

import type { CSSProperties } from "react";

export const waveformBoxStyle: CSSProperties = {
  borderRadius: 8,
  border: "1px solid hsl(var(--border))",
  background: "linear-gradient(to bottom, hsl(var(--bg-surface)), hsl(var(--bg-deeper)))",
  userSelect: "none",
  overflow: "hidden",
  position: "relative",
};

export const canvasStyle: CSSProperties = {
  position: "absolute",
  inset: 0,
  width: "100%",
  height: "100%",
  display: "block",
};

/** Milliseconds within which a further pointer move is dropped before any scratch call. */
export const MOVE_INTERVAL_MS = 10;
