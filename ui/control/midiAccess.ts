// The one way the page reaches MIDI: the web engine's own MIDI access where it has one. The
// desktop window's web view has none; the host offers the same shape there, and says when it
// has no MIDI at all (no sequencer), which the page then shows as MIDI not being available.

import { hostMidiOffered, requestHostMidiAccess } from "../runtime/midi";

function browserMidi(): boolean {
  return typeof navigator !== "undefined" && typeof navigator.requestMIDIAccess === "function";
}

let hostHasNone = false;
const supportListeners = new Set<() => void>();

function hostAccess(): Promise<MIDIAccess> {
  return requestHostMidiAccess().catch((error: unknown) => {
    if (!hostHasNone) {
      hostHasNone = true;
      for (const listener of supportListeners) listener();
    }
    throw error;
  });
}

/** True when this page can ask for MIDI access at all. */
export function midiSupported(): boolean {
  if (browserMidi()) return true;
  return hostMidiOffered() && !hostHasNone;
}

/** Calls `listener` when `midiSupported` changes; gives the function that stops. */
export function subscribeMidiSupport(listener: () => void): () => void {
  supportListeners.add(listener);
  return () => supportListeners.delete(listener);
}

/**
 * Finds out whether the host has MIDI, where the host is what offers it; asks nothing of the
 * web engine (no permission prompt).
 */
export function checkMidiSupport(): void {
  if (!browserMidi() && midiSupported()) hostAccess().catch(() => undefined);
}

/** Asks for MIDI access without system-exclusive messages; rejects where MIDI is missing. */
export function requestMidiAccess(): Promise<MIDIAccess> {
  if (browserMidi()) return navigator.requestMIDIAccess({ sysex: false });
  if (!midiSupported()) return Promise.reject(new Error("MIDI is not available"));
  return hostAccess();
}

/** The input ports of an access. */
export function midiInputs(access: MIDIAccess): MIDIInput[] {
  return [...access.inputs.values()];
}

/** The first output port bearing this name. */
export function midiOutputNamed(access: MIDIAccess, name: string): MIDIOutput | undefined {
  for (const output of access.outputs.values()) if (output.name === name) return output;
  return undefined;
}
