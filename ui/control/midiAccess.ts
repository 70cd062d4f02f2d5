// The one way the page reaches MIDI: the web engine's own MIDI access where it has one. The
// desktop window's web view has none; the host offers the same shape there.

/** True when this page can ask for MIDI access at all. */
export function midiSupported(): boolean {
  return typeof navigator !== "undefined" && typeof navigator.requestMIDIAccess === "function";
}

/** Asks for MIDI access without system-exclusive messages; rejects where MIDI is missing. */
export function requestMidiAccess(): Promise<MIDIAccess> {
  if (!midiSupported()) return Promise.reject(new Error("MIDI is not available"));
  return navigator.requestMIDIAccess({ sysex: false });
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
