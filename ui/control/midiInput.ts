// One activation of MIDI input: every input port's messages are recorded, learnt or run as
// actions; controllers plugged in are announced; the LED feedback runs alongside.

import { useMidi } from "../state/midi";
import { padPosition } from "./actionIds";
import { midiInputs } from "./midiAccess";
import { bindingForEvent, controlKey, parseMidiMessage } from "./midiMessages";

/** How long a freshly learnt control stays silent unless it comes to rest sooner. */
export const LEARN_GUARD_MS = 1500;

export interface MidiSessionTargets {
  runAction(action: string, value?: number): void;
  releasePadSlot(position: number): void;
  /** A controller was plugged in while input runs. */
  deviceConnected(portName: string): void;
  now(): number;
}

/**
 * Handles one message. The gesture that taught a control (a button's press and its release,
 * a fader's sweep) must not fire the action it was just bound to: the control is ignored
 * until it comes to rest (a note release, a controller value 0) or the guard time passes.
 */
export function createMidiMessageHandler(targets: MidiSessionTargets) {
  let guard: { control: string; until: number } | null = null;

  return (data: ArrayLike<number>, portName: string | null | undefined): void => {
    const parsed = parseMidiMessage(data, portName);
    if (!parsed) return;
    const { event, release } = parsed;
    const midi = useMidi.getState();
    midi.setLastEvent(event);

    if (midi.learnTarget !== null) {
      if (release) return;
      midi.setBinding({
        deviceName: event.device,
        kind: event.kind,
        number: event.number,
        channel: event.channel,
        action: midi.learnTarget,
      });
      midi.setLearnTarget(null);
      guard = { control: controlKey(event), until: targets.now() + LEARN_GUARD_MS };
      return;
    }

    if (guard && guard.control === controlKey(event)) {
      const guarded = targets.now() < guard.until;
      if (!guarded || release || event.value === 0) guard = null;
      if (guarded) return;
    }

    const binding = bindingForEvent(useMidi.getState().bindings, event);
    if (!binding) return;
    if (release) {
      const position = padPosition(binding.action);
      if (position !== undefined) targets.releasePadSlot(position);
      return;
    }
    targets.runAction(binding.action, event.value);
  };
}

/** Listens to every input port of the access; gives the function that ends the activation. */
export function startMidiSession(access: MIDIAccess, targets: MidiSessionTargets): () => void {
  const handle = createMidiMessageHandler(targets);
  const known = new Set<string>();
  const onMessage = function (this: MIDIInput, message: MIDIMessageEvent) {
    if (message.data) handle(message.data, this.name);
  };
  const attach = (input: MIDIInput) => {
    input.onmidimessage = null;
    input.onmidimessage = onMessage;
  };

  for (const input of midiInputs(access)) {
    attach(input);
    known.add(input.id);
  }
  access.onstatechange = (change: MIDIConnectionEvent) => {
    const port = change.port;
    if (!port || port.type !== "input") return;
    if (port.state === "connected") {
      attach(port as MIDIInput);
      if (!known.has(port.id)) {
        known.add(port.id);
        targets.deviceConnected(port.name ?? "");
      }
    } else if (port.state === "disconnected") {
      known.delete(port.id);
    }
  };

  return () => {
    for (const input of midiInputs(access)) input.onmidimessage = null;
    access.onstatechange = null;
  };
}
