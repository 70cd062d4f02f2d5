// Key texts as the shortcut bindings keep them, and the keys the keyboard hook keeps for
// itself ahead of every binding.

import type { ShortcutBinding } from "../state/shortcuts";
import type { MainView } from "../state/view";

/** The key texts of the bank switches, which no binding can take. */
export const BANK_KEYS: readonly string[] = ["ArrowLeft", "ArrowRight"];

/** Older engines' names for two keys, as every current one reports them. */
const legacyKeyNames: Record<string, string> = { Spacebar: " ", Esc: "Escape" };

/** The key text a binding holds for a key event's `key`: the space bar is " ". */
export function normalizeKey(key: string): string {
  return legacyKeyNames[key] ?? key;
}

/** How a binding's key is shown: "SPACE" for the space bar, else the text in capitals. */
export function keyLabel(key: string): string {
  return key === " " ? "SPACE" : key.toUpperCase();
}

export function isBankKey(key: string): boolean {
  return BANK_KEYS.includes(key);
}

/** The notice for a key that a capture refuses. */
export function bankKeyNotice(key: string): string {
  return `${keyLabel(key)} switches banks and cannot be bound.`;
}

/** The first binding holding exactly this key text (letter case included); none for "". */
export function findBinding<B extends { key: string }>(
  bindings: readonly B[],
  key: string,
): B | undefined {
  if (key === "") return undefined;
  return bindings.find((binding) => binding.key === key);
}

/** The action that loses its key when `key` goes to `action`; none when nothing changes hands. */
export function displacedAction(
  bindings: readonly ShortcutBinding[],
  action: string,
  key: string,
): string | null {
  return (
    bindings.find((binding) => binding.key === key && binding.action !== action)?.action ?? null
  );
}

export type CaptureOutcome =
  { kind: "key"; key: string } | { kind: "cancel" } | { kind: "refuse"; key: string };

/** What a press during a capture does. */
export function captureOutcome(eventKey: string): CaptureOutcome {
  const key = normalizeKey(eventKey);
  if (key === "Escape") return { kind: "cancel" };
  if (isBankKey(key)) return { kind: "refuse", key };
  return { kind: "key", key };
}

/** Ctrl or Cmd with 1 to 4, in this order. */
const viewsByDigit: readonly MainView[] = ["library", "pads", "scenes", "settings"];

/** The view that Ctrl or Cmd with this key shows; undefined for any other key. */
export function viewForShortcut(key: string): MainView | undefined {
  if (key === ",") return "settings";
  const digit = Number(key);
  return key.trim() !== "" && Number.isInteger(digit) ? viewsByDigit[digit - 1] : undefined;
}

/** The bank an arrow key selects, wrapping at both ends; undefined for any other key. */
export function bankAfterArrow(key: string, activeBank: number, bankCount: number) {
  if (bankCount === 0) return undefined;
  if (key === "ArrowRight") return (activeBank + 1) % bankCount;
  if (key === "ArrowLeft") return (activeBank - 1 + bankCount) % bankCount;
  return undefined;
}

/** Where typing goes: presses there are text, not shortcuts. */
export function isTextEntry(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    (target instanceof HTMLElement && target.isContentEditable)
  );
}

/** True while a modal dialog is drawn; its Escape belongs to it. */
export function isModalOpen(): boolean {
  return document.querySelector('[role="dialog"][aria-modal="true"]') !== null;
}
