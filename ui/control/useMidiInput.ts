// MIDI input for the page's lifetime: active while input is switched on and the platform grants
// MIDI access, with the LED feedback running beside it.

import { useEffect } from "react";
import { sfxEngine } from "../audio/sfxEngine";
import { useMidi } from "../state/midi";
import { activeBankPads, usePads } from "../state/pads";
import { releasePadSlot, runAction } from "./actions";
import { midiOutputNamed, midiSupported, requestMidiAccess } from "./midiAccess";
import { startMidiSession } from "./midiInput";
import { startLedFeedback } from "./midiLeds";
import { useMidiNotices } from "./midiNotices";

/** Starts input and LEDs on a granted access; gives the function that stops both. */
export function activateMidi(access: MIDIAccess): () => void {
  const stopInput = startMidiSession(access, {
    runAction,
    releasePadSlot,
    deviceConnected: (name) => useMidiNotices.getState().add(name),
    now: () => performance.now(),
  });
  const stopLeds = startLedFeedback({
    bindings: () => useMidi.getState().bindings,
    activeBank: () => {
      const pads = usePads.getState();
      return { bank: pads.activeBank, pads: activeBankPads(pads) };
    },
    soundingKeys: () =>
      new Set([...sfxEngine.getSfxLevels().values()].map((level) => String(level.padId))),
    output: (name) => midiOutputNamed(access, name),
    now: () => Date.now(),
  });
  return () => {
    stopLeds();
    stopInput();
  };
}

/** Follows the MIDI on/off setting; installed once by the page root. */
export function useMidiInput(): void {
  const enabled = useMidi((state) => state.enabled);
  useEffect(() => {
    if (!enabled || !midiSupported()) return;
    let active = true;
    let deactivate: (() => void) | null = null;
    requestMidiAccess().then(
      (access) => {
        if (active) deactivate = activateMidi(access);
      },
      // A refusal leaves MIDI off until input is next switched on.
      () => undefined,
    );
    return () => {
      active = false;
      deactivate?.();
    };
  }, [enabled]);
}
