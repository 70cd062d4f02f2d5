import { useEffect } from "react";
import { bankAfterArrow } from "../shell/useGlobalShortcuts";
import { useShortcuts } from "../state/shortcuts";

/** Keys the window's shortcut hook keeps for itself: they switch banks ahead of any binding. */
export const isReservedKey = (key: string) => bankAfterArrow(key, 0, 2) !== undefined;

/**
 * While `target` is set, the next key press anywhere in the window is taken, ahead of every
 * other listener, and bound to it. Escape cancels learning; keys the shortcut hook keeps are
 * refused (swallowed, and learning goes on).
 */
export function useKeyLearn(target: string | null, onDone: () => void): void {
  useEffect(() => {
    if (target === null) return;
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (isReservedKey(event.key)) return;
      if (event.key !== "Escape") useShortcuts.getState().setBinding(target, event.key);
      onDone();
    };
    window.addEventListener("keydown", onKeyDown, { capture: true });
    return () => window.removeEventListener("keydown", onKeyDown, { capture: true });
  }, [target, onDone]);
}
