// Where a list of dropped or chosen files lands in a bank, and what a file makes of a pad.

/** Which slots get which files, and how many files found no slot. */
export interface SlotPlan {
  slots: number[];
  unassigned: number;
}

/**
 * Slots for `count` files in a bank whose slots are empty where `empty` is true: from the
 * first position, each next file goes to the next slot after the current one that was empty
 * when the list began, else to the slot right after it. It stops at the last slot: files
 * beyond it are not assigned (never written over the last slot again).
 */
export function planSlots(empty: readonly boolean[], count: number, first?: number): SlotPlan {
  if (count <= 0 || empty.length === 0) return { slots: [], unassigned: Math.max(0, count) };
  let position = first ?? empty.indexOf(true);
  if (position < 0 || position >= empty.length || !Number.isInteger(position)) {
    position = Math.max(0, empty.indexOf(true));
  }
  const slots: number[] = [];
  while (slots.length < count && position < empty.length) {
    slots.push(position);
    const nextEmpty = empty.findIndex((isEmpty, slot) => isEmpty && slot > position);
    position = nextEmpty >= 0 ? nextEmpty : position + 1;
  }
  return { slots, unassigned: count - slots.length };
}

/** The name without its last extension: Kick.Hard.wav gives Kick.Hard. */
export function fileStem(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? name : name.slice(0, dot);
}

/** The size shown on a pad: kilobytes, rounded, at least 1. */
export function sizeText(bytes: number): string {
  return `${Math.max(1, Math.round(bytes / 1024))} KB`;
}
