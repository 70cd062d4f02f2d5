// Controllers plugged in while MIDI input runs, waiting for the operator to see the notice.

import { create } from "zustand";

export interface MidiNoticesState {
  /** Port names, oldest first. */
  pending: string[];
  add: (portName: string) => void;
  /** Removes the oldest notice. */
  dismiss: () => void;
}

export const useMidiNotices = create<MidiNoticesState>()((set) => ({
  pending: [],
  add: (portName) => set((state) => ({ pending: [...state.pending, portName] })),
  dismiss: () => set((state) => ({ pending: state.pending.slice(1) })),
}));
