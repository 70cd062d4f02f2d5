// The window's keyboard hook: view switches with Ctrl or Cmd, bank switches with the arrow
// keys ahead of anything else, bound keys through the dispatcher, and the release of held pads.

import { useEffect } from "react";
import { usePads } from "../state/pads";
import { useShortcuts } from "../state/shortcuts";
import { useView } from "../state/view";
import { padPosition } from "./actionIds";
import { releasePadSlot, runAction } from "./actions";
import {
  bankAfterArrow,
  findBinding,
  isModalOpen,
  isTextEntry,
  normalizeKey,
  viewForShortcut,
} from "./keys";

/**
 * Pad positions held down, by physical key: a key pressed with Shift may be let go after
 * Shift and then report another text ("N" down, "n" up), but never another code.
 */
const heldKeySlots = new Map<string, number>();

const physicalKey = (event: KeyboardEvent) => event.code || normalizeKey(event.key);

function onKeyDown(event: KeyboardEvent) {
  if (event.repeat || isTextEntry(event.target)) return;
  const key = normalizeKey(event.key);
  if (event.ctrlKey || event.metaKey) {
    const view = viewForShortcut(key);
    if (view) {
      event.preventDefault();
      useView.getState().setView(view);
      return;
    }
  }
  const { banks, activeBank, setActiveBank } = usePads.getState();
  const bank = bankAfterArrow(key, activeBank, banks.length);
  if (bank !== undefined) {
    event.preventDefault();
    setActiveBank(bank);
    return;
  }
  // The dialog closes on this press; stopping the music as well would be a second effect.
  if (key === "Escape" && isModalOpen()) return;
  const binding = findBinding(useShortcuts.getState().bindings, key);
  if (!binding) return;
  event.preventDefault();
  runAction(binding.action);
  const position = padPosition(binding.action);
  if (position !== undefined) heldKeySlots.set(physicalKey(event), position);
}

function onKeyUp(event: KeyboardEvent) {
  const held = physicalKey(event);
  const position = heldKeySlots.get(held);
  if (position === undefined) return;
  heldKeySlots.delete(held);
  releasePadSlot(position);
}

/** A window without the focus hears no key release: every held pad ends now instead. */
function releaseAllHeld() {
  const positions = [...heldKeySlots.values()];
  heldKeySlots.clear();
  for (const position of positions) releasePadSlot(position);
}

function onVisibilityChange() {
  if (document.hidden) releaseAllHeld();
}

/** Adds the window's key listeners; gives the function that removes them. */
export function installGlobalShortcuts(): () => void {
  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("keyup", onKeyUp);
  window.addEventListener("blur", releaseAllHeld);
  document.addEventListener("visibilitychange", onVisibilityChange);
  return () => {
    window.removeEventListener("keydown", onKeyDown);
    window.removeEventListener("keyup", onKeyUp);
    window.removeEventListener("blur", releaseAllHeld);
    document.removeEventListener("visibilitychange", onVisibilityChange);
  };
}

/**
 * A key capture is stored with the bindings; one left from the last run is not picked up
 * again, or the first key pressed after a restart would bind instead of act.
 */
function dropStaleCapture() {
  if (useShortcuts.getState().learnTarget !== null) useShortcuts.getState().setLearnTarget(null);
}

/** Listens to keys on the whole window while the page root is mounted. */
export function useGlobalShortcuts(): void {
  useEffect(() => {
    dropStaleCapture();
    return installGlobalShortcuts();
  }, []);
}
