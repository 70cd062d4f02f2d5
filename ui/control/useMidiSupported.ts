// Whether MIDI can be had here, kept current for a view: the host may answer only later that it
// has none.

import { useEffect, useSyncExternalStore } from "react";
import { checkMidiSupport, midiSupported, subscribeMidiSupport } from "./midiAccess";

export function useMidiSupported(): boolean {
  const supported = useSyncExternalStore(subscribeMidiSupport, midiSupported);
  useEffect(checkMidiSupport, []);
  return supported;
}
