// Waiting for the key to bind: while a capture runs, every key press on the window comes here
// first and goes no further, so neither the keyboard hook nor an open dialog acts on it.

import { useEffect, useRef } from "react";
import { captureOutcome, type CaptureOutcome } from "../control/keys";

export interface KeyCaptureHandlers {
  /** The key to bind, as bindings keep it. */
  onKey: (key: string) => void;
  /** Escape was pressed: the capture ends without a binding. */
  onCancel: () => void;
  /** A key the keyboard hook keeps for itself; the capture goes on. */
  onRefused: (key: string) => void;
}

const MODIFIER_KEYS: ReadonlySet<string> = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta"]);

/**
 * Captures key presses in the capturing phase while `active`; handlers may change freely. A
 * modifier binds on its release when no other key came meanwhile, so Shift with Q binds "Q"
 * and Shift alone binds "Shift".
 */
export function useKeyCapture(active: boolean, handlers: KeyCaptureHandlers): void {
  const latest = useRef(handlers);
  useEffect(() => {
    latest.current = handlers;
  });

  useEffect(() => {
    if (!active) return;
    let pendingModifier: string | null = null;
    const deliver = (outcome: CaptureOutcome) => {
      if (outcome.kind === "cancel") latest.current.onCancel();
      else if (outcome.kind === "refuse") latest.current.onRefused(outcome.key);
      else latest.current.onKey(outcome.key);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.repeat) return;
      if (MODIFIER_KEYS.has(event.key)) {
        pendingModifier = event.key;
        return;
      }
      pendingModifier = null;
      deliver(captureOutcome(event.key));
    };
    // Releases pass on: the keyboard hook still ends a pad held before the capture began.
    const onKeyUp = (event: KeyboardEvent) => {
      if (event.key !== pendingModifier) return;
      pendingModifier = null;
      deliver(captureOutcome(event.key));
    };
    window.addEventListener("keydown", onKeyDown, { capture: true });
    window.addEventListener("keyup", onKeyUp, { capture: true });
    return () => {
      window.removeEventListener("keydown", onKeyDown, { capture: true });
      window.removeEventListener("keyup", onKeyUp, { capture: true });
    };
  }, [active]);
}
