// Emptying pads and banks and removing banks, with their voices silenced first: a cleared loop
// pad must not sound on with no cell left to stop it, and no voice may stay keyed to a bank
// number that now names another bank.

import { activeBankPads, usePads } from "../state/pads";
import { DEFAULT_PAD_SETTINGS, defaultPadLabel } from "../state/padRecords";
import { FALLBACK_PAD_COLOR } from "./padColor";
import { silencePads } from "./padTrigger";

/** Empties the pad at a slot of the active bank; its label follows the slot, not its id. */
export function clearPad(slot: number): void {
  const state = usePads.getState();
  const pad = activeBankPads(state)[slot];
  if (!pad) return;
  silencePads(state.activeBank, [pad]);
  state.setPad(state.activeBank, pad.id, {
    source: { kind: "empty" },
    label: defaultPadLabel(slot),
    color: FALLBACK_PAD_COLOR,
    icon: "•",
    mode: "one_shot",
    settings: { ...DEFAULT_PAD_SETTINGS },
  });
}

/** Replaces a bank by sixteen fresh pads; its name stays. */
export function clearBank(bank: number): void {
  const state = usePads.getState();
  silencePads(bank, state.banks[bank] ?? []);
  state.resetBank(bank);
}

/** Removes a bank; the banks after it move down one number, so their voices stop too. */
export function deleteBank(bank: number): void {
  const state = usePads.getState();
  if (bank < 0 || bank >= state.banks.length) return;
  for (let shifted = bank; shifted < state.banks.length; shifted++) {
    silencePads(shifted, state.banks[shifted]!);
  }
  state.removeBank(bank);
}

/** Pads of a bank that hold a clip. */
export function loadedPadCount(pads: readonly { source: { kind: string } }[]): number {
  return pads.reduce((count, pad) => count + (pad.source.kind === "empty" ? 0 : 1), 0);
}
