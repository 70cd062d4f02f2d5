// The window's keyboard hook: view switches with Ctrl or Cmd, and bank switches with the arrow
// keys ahead of anything else.

import { useEffect } from "react";
import { usePads } from "../state/pads";
import { type MainView, useView } from "../state/view";

/** Ctrl or Cmd with 1 to 4, in this order. */
const viewsByDigit: readonly MainView[] = ["library", "pads", "scenes", "settings"];

/** The view that Ctrl or Cmd with this key shows; undefined for any other key. */
export function viewForShortcut(key: string): MainView | undefined {
  if (key === ",") return "settings";
  const digit = Number(key);
  return Number.isInteger(digit) ? viewsByDigit[digit - 1] : undefined;
}

/** The bank an arrow key selects, wrapping at both ends; undefined for any other key. */
export function bankAfterArrow(key: string, activeBank: number, bankCount: number) {
  if (bankCount === 0) return undefined;
  if (key === "ArrowRight") return (activeBank + 1) % bankCount;
  if (key === "ArrowLeft") return (activeBank - 1 + bankCount) % bankCount;
  return undefined;
}

/** Where typing goes: presses there are text, not shortcuts. */
function isTextEntry(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    (target instanceof HTMLElement && target.isContentEditable)
  );
}

function onKeyDown(event: KeyboardEvent) {
  if (event.repeat || isTextEntry(event.target)) return;
  if (event.ctrlKey || event.metaKey) {
    const view = viewForShortcut(event.key);
    if (view) {
      event.preventDefault();
      useView.getState().setView(view);
      return;
    }
  }
  const { banks, activeBank, setActiveBank } = usePads.getState();
  const bank = bankAfterArrow(event.key, activeBank, banks.length);
  if (bank !== undefined) {
    event.preventDefault();
    setActiveBank(bank);
  }
  // Keys bound to actions join here with the action dispatcher.
}

/** Listens to key presses on the whole window while the page root is mounted. */
export function useGlobalShortcuts(): void {
  useEffect(() => {
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
