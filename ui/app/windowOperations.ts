// The window buttons' operations; the window belongs to the host, so outside it they do nothing.

import { isHostRuntime } from "../bridge";
import { getCurrentWindow } from "../runtime";

export type WindowOperation = "minimize" | "toggleMaximize" | "close";

/** Starts the operation on the current window; its outcome is not reported. */
export function runWindowOperation(name: WindowOperation): void {
  if (!isHostRuntime) return;
  const current = getCurrentWindow();
  current[name]().catch(() => {});
}

/** Makes the hidden window visible; called once the splash is drawn. */
export function showWindow(): void {
  if (!isHostRuntime) return;
  getCurrentWindow()
    .show()
    .catch(() => {});
}

/** Moves the window with the pressed pointer; resolves when the move ends, also when it fails. */
export async function dragWindow(): Promise<void> {
  await getCurrentWindow()
    .startDragging()
    .catch(() => {});
}
