// The sound-pad layout: banks of pads, their names, the bank on screen and the selected pad.
// Pads are found by `id` for edits and by position for selection and reordering.

import {
  createDefaultBanks,
  createDefaultPad,
  createDefaultPads,
  defaultPadLabel,
  PAD_BANK_SIZE,
  PAD_NUM_BANKS,
  withoutPeaks,
  type Bank,
  type BankMeta,
  type Pad,
  type PadSettings,
  type PadSource,
} from "./padRecords";
import { createPersistedStore } from "./persistence";
import { isIndex } from "./storedShapes";
import { storedBank, storedBankMeta, storedPad, storedPadSettings } from "./storedPads";

export interface PadsState {
  banks: Bank[];
  bankMeta: BankMeta;
  activeBank: number;
  /** Position in the active bank's list; not saved, 0 at every start. */
  selectedPad: number;

  setActiveBank: (bank: number) => void;
  setPad: (bank: number, padId: number, patch: Partial<Pad>) => void;
  setPadSource: (bank: number, padId: number, source: PadSource) => void;
  setPadSettings: (bank: number, padId: number, patch: Partial<PadSettings>) => void;
  reorderBank: (bank: number, from: number, to: number) => void;
  selectPad: (position: number) => void;
  resetPad: (bank: number, padId: number) => void;
  resetBank: (bank: number) => void;
  resetAll: () => void;
  loadScene: (bank: number, pads: Pad[], name?: string) => void;
  loadSceneBanks: (banks: Bank[], name?: string, bankMeta?: BankMeta) => void;
  setBankMeta: (bank: number, patch: { name?: string }) => void;
  removeBank: (bank: number) => void;
  addBank: () => void;
}

export const padsStorageKey = "zelvano-pads-v3";

const hasBank = (banks: Bank[], bank: number) =>
  Number.isInteger(bank) && bank >= 0 && bank < banks.length;

/** `banks` with one bank rewritten; `banks` itself when the number names no bank or nothing changed. */
function withBank(banks: Bank[], bank: number, rewrite: (pads: Bank) => Bank): Bank[] {
  if (!hasBank(banks, bank)) return banks;
  const rewritten = rewrite(banks[bank]!);
  if (rewritten === banks[bank]) return banks;
  return banks.map((pads, index) => (index === bank ? rewritten : pads));
}

/** `banks` with every pad of that id in that bank rewritten. */
function withPad(banks: Bank[], bank: number, padId: number, rewrite: (pad: Pad) => Pad): Bank[] {
  return withBank(banks, bank, (pads) =>
    pads.some((pad) => pad.id === padId)
      ? pads.map((pad) => (pad.id === padId ? rewrite(pad) : pad))
      : pads,
  );
}

// The label follows a newly assigned clip only while the user has not named the pad.
function labelForSource(pad: Pad, source: PadSource): string {
  const named = pad.label !== "" && pad.label !== defaultPadLabel(pad.id);
  if (named || source.kind !== "user") return pad.label;
  return source.name;
}

// Bank numbers after the removed one move down with their banks, so names stay with them.
function renumberAfterRemoval(bankMeta: BankMeta, removed: number): BankMeta {
  const renumbered: BankMeta = {};
  for (const [key, entry] of Object.entries(bankMeta)) {
    const bank = Number(key);
    if (bank === removed) continue;
    renumbered[bank > removed ? bank - 1 : bank] = entry;
  }
  return renumbered;
}

function activeBankAfterRemoval(activeBank: number, removed: number): number {
  if (activeBank === removed) return Math.max(0, removed - 1);
  return activeBank > removed ? activeBank - 1 : activeBank;
}

// Scenes and the board never share pad objects: a loaded layout is a copy, repaired as a stored
// bank is and topped up to a whole bank, so the board never shows a short or empty bank.
function copyPads(pads: Pad[]): Pad[] {
  const copy = storedBank(structuredClone(pads));
  const taken = new Set(copy.map((pad) => pad.id));
  for (let id = 0; copy.length < PAD_BANK_SIZE; id++) {
    if (!taken.has(id)) copy.push(createDefaultPad(id));
  }
  return copy;
}

export const usePads = createPersistedStore<PadsState>(
  padsStorageKey,
  (set, get) => ({
    banks: createDefaultBanks(),
    bankMeta: {},
    activeBank: 0,
    selectedPad: 0,

    setActiveBank: (bank) =>
      set((state) => ({
        activeBank: bank,
        selectedPad: Math.min(state.selectedPad, PAD_BANK_SIZE - 1),
      })),

    setPad: (bank, padId, patch) =>
      set((state) => ({
        banks: withPad(state.banks, bank, padId, (pad) => storedPad({ ...pad, ...patch }, padId)),
      })),

    // Without a matching pad nothing is set, so not even the document is rewritten.
    setPadSource: (bank, padId, source) => {
      const { banks } = get();
      const next = withPad(banks, bank, padId, (pad) => ({
        ...pad,
        source,
        label: labelForSource(pad, source),
      }));
      if (next !== banks) set({ banks: next });
    },

    setPadSettings: (bank, padId, patch) =>
      set((state) => ({
        banks: withPad(state.banks, bank, padId, (pad) => ({
          ...pad,
          settings: storedPadSettings({ ...pad.settings, ...patch }),
        })),
      })),

    reorderBank: (bank, from, to) =>
      set((state) => ({
        banks: withBank(state.banks, bank, (pads) => {
          if (!Number.isInteger(from) || from < 0 || from >= pads.length) return pads;
          const reordered = [...pads];
          const [moved] = reordered.splice(from, 1);
          reordered.splice(to, 0, moved!);
          return reordered;
        }),
        selectedPad: to,
      })),

    selectPad: (position) => set({ selectedPad: position }),

    resetPad: (bank, padId) =>
      set((state) => ({ banks: withPad(state.banks, bank, padId, () => createDefaultPad(padId)) })),

    resetBank: (bank) =>
      set((state) => ({
        banks: withBank(state.banks, bank, () => createDefaultPads(PAD_BANK_SIZE)),
      })),

    resetAll: () => set({ banks: createDefaultBanks(), activeBank: 0 }),

    loadScene: (bank, pads, name) =>
      set((state) => {
        if (!hasBank(state.banks, bank)) return {};
        const banks = withBank(state.banks, bank, () => copyPads(pads));
        if (!name) return { banks };
        return {
          banks,
          bankMeta: { ...state.bankMeta, [bank]: { ...state.bankMeta[bank], name } },
        };
      }),

    loadSceneBanks: (banks, name, bankMeta) =>
      set((state) => {
        let nextMeta = state.bankMeta;
        if (bankMeta) {
          nextMeta = structuredClone(bankMeta);
        } else if (name) {
          nextMeta = { ...state.bankMeta };
          banks.forEach((_, bank) => (nextMeta[bank] = { ...nextMeta[bank], name }));
        }
        return { banks: withBackFill(banks.map(copyPads)), bankMeta: nextMeta, activeBank: 0 };
      }),

    setBankMeta: (bank, patch) =>
      set((state) => ({
        bankMeta: { ...state.bankMeta, [bank]: { ...state.bankMeta[bank], ...patch } },
      })),

    removeBank: (bank) =>
      set((state) => {
        if (!hasBank(state.banks, bank)) return {};
        return {
          banks: state.banks.filter((_, index) => index !== bank),
          bankMeta: renumberAfterRemoval(state.bankMeta, bank),
          activeBank: activeBankAfterRemoval(state.activeBank, bank),
        };
      }),

    addBank: () => set((state) => ({ banks: [...state.banks, createDefaultPads(PAD_BANK_SIZE)] })),
  }),
  {
    savedFields: ["banks", "bankMeta", "activeBank"],
    normalise: (state) => ({
      ...state,
      banks: Array.isArray(state.banks) ? state.banks.map(storedBank) : createDefaultBanks(),
      bankMeta: storedBankMeta(state.bankMeta),
      activeBank: isIndex(state.activeBank) ? state.activeBank : 0,
    }),
    beforeWrite: (saved) => ({
      ...saved,
      banks: saved.banks?.map((pads) => pads.map(withoutPeaks)),
    }),
  },
);

const noPads: Pad[] = [];

/** The pads of the bank on screen; none when `activeBank` points past the last bank. */
export function activeBankPads(state: Pick<PadsState, "banks" | "activeBank">): Pad[] {
  return state.banks[state.activeBank] ?? noPads;
}

/** `banks` topped up with default banks to `PAD_NUM_BANKS`; longer lists come back as they are. */
export function withBackFill(banks: Bank[]): Bank[] {
  if (banks.length >= PAD_NUM_BANKS) return banks;
  const missing = PAD_NUM_BANKS - banks.length;
  return [...banks, ...Array.from({ length: missing }, () => createDefaultPads(PAD_BANK_SIZE))];
}

/**
 * Keeps at least `PAD_NUM_BANKS` banks. Written straight into the store, not through an action,
 * and only when banks are missing; names, the active bank and the selection stay.
 */
export function backFillBanks(): void {
  const { banks } = usePads.getState();
  const filled = withBackFill(banks);
  if (filled !== banks) usePads.setState({ banks: filled });
}
