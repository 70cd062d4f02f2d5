// MIDI control mapping: bindings from a controller's notes and controls to actions, named
// presets of them, whether MIDI input is on, the action being learnt and the last message.

import { newId } from "../lib/helpers";
import { createPersistedStore } from "./persistence";
import { isIndex, isRecord, listOf, textOr, textOrNull, withUniqueIds } from "./storedShapes";

/** "note" for note-on and note-off messages, "cc" for every other message. */
export type MidiMessageKind = "note" | "cc";

/** A control is the port name, kind, number and channel together. */
export interface MidiBinding {
  id: string;
  /** The input port's name ("MIDI Device" when it has none); LEDs go to the output of that name. */
  deviceName: string;
  kind: MidiMessageKind;
  /** Note or controller number, 0 to 127. */
  number: number;
  /** 0 to 15. */
  channel: number;
  action: string;
}

export interface MidiPreset {
  id: string;
  name: string;
  /** A copy of the bindings when the preset was saved. */
  bindings: MidiBinding[];
}

/** The last message received. */
export interface MidiEvent {
  kind: MidiMessageKind;
  number: number;
  channel: number;
  /** Velocity or controller value; 0 when the message has none. */
  value: number;
  device: string;
}

export interface MidiState {
  bindings: MidiBinding[];
  presets: MidiPreset[];
  enabled: boolean;
  learnTarget: string | null;
  lastEvent: MidiEvent | null;

  /** Binds the control to the action, replacing any binding of either; gives it a new id. */
  setBinding: (binding: Omit<MidiBinding, "id"> & { id?: string }) => void;
  /** Puts the list in place as it is (an imported preset file's bindings). */
  setAllBindings: (bindings: MidiBinding[]) => void;
  removeBinding: (id: string) => void;
  savePreset: (name: string) => void;
  /** Makes a copy of the preset's bindings current; an unknown id changes nothing. */
  loadPreset: (id: string) => void;
  deletePreset: (id: string) => void;
  setLearnTarget: (action: string | null) => void;
  setEnabled: (enabled: boolean) => void;
  setLastEvent: (event: MidiEvent) => void;
}

/** True when both bindings answer the same control. */
export function isSameControl(
  a: Pick<MidiBinding, "deviceName" | "kind" | "number" | "channel">,
  b: Pick<MidiBinding, "deviceName" | "kind" | "number" | "channel">,
): boolean {
  return (
    a.deviceName === b.deviceName &&
    a.kind === b.kind &&
    a.number === b.number &&
    a.channel === b.channel
  );
}

const copyBindings = (bindings: MidiBinding[]) => bindings.map((binding) => ({ ...binding }));

const midiChannels = 16;

/** Highest note or controller number a MIDI message can carry. */
const highestMidiNumber = 127;
const midiKinds: readonly unknown[] = ["note", "cc"];

/**
 * A binding that can match a message, or null: one that names no action, no known kind, or a
 * number or channel no message carries can never fire, and goes.
 */
export function storedMidiBinding(value: unknown): MidiBinding | null {
  if (!isRecord(value) || typeof value.action !== "string") return null;
  const { number, channel, kind } = value;
  if (!isIndex(number) || number > highestMidiNumber) return null;
  if (!isIndex(channel) || channel >= midiChannels || !midiKinds.includes(kind)) return null;
  return {
    ...value,
    id: textOr(value.id, newId()),
    deviceName: textOr(value.deviceName, ""),
    kind: kind as MidiMessageKind,
    number,
    channel,
    action: value.action,
  };
}

/** Bindings that can fire, each under its own id. */
export const storedMidiBindings = (value: unknown): MidiBinding[] =>
  withUniqueIds(listOf(value, storedMidiBinding), newId);

function storedPreset(value: unknown): MidiPreset | null {
  if (!isRecord(value)) return null;
  return {
    ...value,
    id: textOr(value.id, newId()),
    name: textOr(value.name, ""),
    bindings: storedMidiBindings(value.bindings),
  };
}

export const midiStorageKey = "zelvano-midi-v2";

export const useMidi = createPersistedStore<MidiState>(
  midiStorageKey,
  (set) => ({
    bindings: [],
    presets: [],
    enabled: true,
    learnTarget: null,
    lastEvent: null,

    setBinding: ({ deviceName, kind, number, channel, action }) => {
      const binding = storedMidiBinding({ id: newId(), deviceName, kind, number, channel, action });
      if (!binding) return;
      set((state) => ({
        bindings: [
          ...state.bindings.filter(
            (other) => !isSameControl(other, binding) && other.action !== action,
          ),
          binding,
        ],
      }));
    },
    setAllBindings: (bindings) => set({ bindings: storedMidiBindings(bindings) }),
    removeBinding: (id) =>
      set((state) => ({ bindings: state.bindings.filter((binding) => binding.id !== id) })),
    savePreset: (name) =>
      set((state) => ({
        presets: [...state.presets, { id: newId(), name, bindings: copyBindings(state.bindings) }],
      })),
    loadPreset: (id) =>
      set((state) => {
        const preset = state.presets.find((candidate) => candidate.id === id);
        return preset ? { bindings: copyBindings(preset.bindings) } : {};
      }),
    deletePreset: (id) =>
      set((state) => ({ presets: state.presets.filter((preset) => preset.id !== id) })),
    setLearnTarget: (action) => set({ learnTarget: action }),
    setEnabled: (enabled) => set({ enabled }),
    setLastEvent: (event) => set({ lastEvent: event }),
  }),
  {
    savedFields: ["bindings", "enabled", "presets"],
    normalise: (state) => ({
      ...state,
      bindings: storedMidiBindings(state.bindings),
      presets: withUniqueIds(listOf(state.presets, storedPreset), newId),
      learnTarget: textOrNull(state.learnTarget),
      lastEvent: isRecord(state.lastEvent) ? state.lastEvent : null,
    }),
  },
);
