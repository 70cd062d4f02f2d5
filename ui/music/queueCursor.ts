// Where the player stands in its queue: the track ids, the position, shuffle, and an entry
// chosen to play next without being loaded.

import { nextIndex, previousIndex, type RepeatMode } from "./playerMath";

/** Where an advance landed: the entry to announce, or the end of the queue. */
export interface QueueMove {
  id: string | null;
  reachedEnd: boolean;
}

export class QueueCursor {
  ids: string[] = [];
  index = -1;
  shuffle = false;
  /**
   * Set when the entry at the position was chosen but not loaded (a Next with automatic advance
   * off): the next automatic advance plays that entry instead of stepping past it.
   */
  entryMarked = false;

  constructor(private readonly random: () => number) {}

  get length(): number {
    return this.ids.length;
  }

  set(ids: string[], index: number): void {
    this.ids = ids;
    this.index = index;
  }

  /** Steps back one entry; the id there, if any. */
  previous(): string | undefined {
    this.entryMarked = false;
    this.index = previousIndex(this.ids.length, this.index);
    return this.ids[this.index];
  }

  /** Moves to the marked entry on an automatic advance, else to the next by shuffle and repeat. */
  advance(manual: boolean, repeat: RepeatMode): QueueMove {
    if (this.ids.length === 0) return { id: null, reachedEnd: true };
    const marked = this.entryMarked && !manual ? this.ids[this.index] : undefined;
    if (marked !== undefined) {
      this.entryMarked = false;
      return { id: marked, reachedEnd: false };
    }
    const step = nextIndex(this.ids.length, this.index, this.shuffle, repeat, this.random);
    this.index = step.index;
    if (step.reachedEnd) return { id: null, reachedEnd: true };
    return { id: this.ids[this.index] ?? null, reachedEnd: false };
  }
}
