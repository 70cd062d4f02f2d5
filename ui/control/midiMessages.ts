// MIDI 1.0 messages as the control mapping reads them: the kind, number, channel and value of
// a message, whether it ends a press, and the actions a controller can be bound to.

import type { MidiBinding, MidiEvent } from "../state/midi";
import { FIXED_ACTIONS, PAD_POSITIONS, padAction } from "./actionIds";

/** The device name of a port that reports none. */
export const UNNAMED_DEVICE = "MIDI Device";

const NOTE_OFF = 0x80;
const NOTE_ON = 0x90;

/** A received message, read; `release` marks the end of a note press. */
export interface ParsedMidiMessage {
  event: MidiEvent;
  release: boolean;
}

/**
 * Reads a message of at least two bytes; one-byte messages (clock, active sensing) give null.
 * Note On and Note Off are notes, every other type counts as a controller.
 */
export function parseMidiMessage(
  data: ArrayLike<number>,
  portName: string | null | undefined,
): ParsedMidiMessage | null {
  if (data.length < 2) return null;
  const status = data[0]!;
  const type = status & 0xf0;
  const kind = type === NOTE_ON || type === NOTE_OFF ? "note" : "cc";
  const value = data.length > 2 ? data[2]! : 0;
  return {
    event: {
      kind,
      number: data[1]!,
      channel: status & 0x0f,
      value,
      device: portName || UNNAMED_DEVICE,
    },
    release: kind === "note" && (type === NOTE_OFF || value === 0),
  };
}

/** The control a binding or event names, as one comparable text. */
export function controlKey(control: {
  deviceName?: string;
  device?: string;
  kind: string;
  number: number;
  channel: number;
}): string {
  return JSON.stringify([
    control.deviceName ?? control.device,
    control.kind,
    control.number,
    control.channel,
  ]);
}

/** The first binding on the event's control, in the store's order. */
export function bindingForEvent(
  bindings: readonly MidiBinding[],
  event: MidiEvent,
): MidiBinding | undefined {
  const key = controlKey(event);
  return bindings.find((binding) => controlKey(binding) === key);
}

/** The actions the MIDI tab offers to bind, in the order it lists them. */
export const MIDI_ACTIONS: readonly string[] = [
  ...FIXED_ACTIONS,
  ...Array.from({ length: PAD_POSITIONS }, (_, position) => padAction(position)),
];

/** The bytes of a Note On that sets an LED. */
export function ledMessage(channel: number, note: number, velocity: number): number[] {
  return [NOTE_ON | (channel & 0x0f), note & 0x7f, velocity & 0x7f];
}
