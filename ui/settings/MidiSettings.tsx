// The MIDI tab: input on and off, the last message, learning and removing bindings; the saved
// profiles and preset files are `MidiPresets`.

import { useEffect, useState } from "react";
import { midiInputs, midiSupported, requestMidiAccess } from "../control/midiAccess";
import { MIDI_ACTIONS } from "../control/midiMessages";
import { useMidiSupported } from "../control/useMidiSupported";
import { cn } from "../lib/helpers";
import { Button, Toggle } from "../kit/controls";
import { useDialog } from "../kit/dialog";
import { Icons } from "../kit/icons";
import { type MidiEvent, useMidi } from "../state/midi";
import { MidiPresets } from "./MidiPresets";

const NOT_AVAILABLE = "MIDI is not available";

function deviceLine(supported: boolean, count: number): string {
  if (!supported) return NOT_AVAILABLE;
  if (count === 0) return "No devices detected";
  return `${count} connected device${count === 1 ? "" : "s"}`;
}

export function signalText(event: MidiEvent | null): string {
  if (!event) return "WAITING FOR INPUT...";
  return `${event.device} • ${event.kind.toUpperCase()} #${event.number} • Ch ${event.channel + 1} • Val ${event.value}`;
}

/** Switches input on once the platform grants access; the dialog asks the operator to allow. */
async function switchOn() {
  // Another dialog may replace this one while the platform asks (a close request, a notice).
  const closeOwn = useDialog.getState().show({
    title: "Connecting MIDI...",
    size: "sm",
    content: (
      <div className="flex flex-col items-center gap-3 py-2 text-center text-sm text-slate-300">
        <div className="h-8 w-8 animate-spin rounded-full border-2 border-primary border-t-transparent" />
        <p>Waiting for browser permission...</p>
        <p>Please click &quot;Allow&quot; on the popup above.</p>
      </div>
    ),
  });
  try {
    await requestMidiAccess();
    useMidi.getState().setEnabled(true);
  } catch (error) {
    console.error("MIDI access denied", error);
  } finally {
    closeOwn();
  }
}

/** Counts the input ports once while input is on; never asks for access while it is off. */
function useInputCount(enabled: boolean): number {
  const [count, setCount] = useState(0);
  useEffect(() => {
    if (!enabled || !midiSupported()) return;
    let current = true;
    requestMidiAccess().then(
      (access) => current && setCount(midiInputs(access).length),
      (error: unknown) => console.error("MIDI access denied", error),
    );
    return () => {
      current = false;
    };
  }, [enabled]);
  return enabled ? count : 0;
}

export function MidiSettings() {
  const bindings = useMidi((state) => state.bindings) ?? [];
  const storedEnabled = useMidi((state) => state.enabled);
  const learnTarget = useMidi((state) => state.learnTarget);
  const lastEvent = useMidi((state) => state.lastEvent);
  const { setEnabled, setLearnTarget, removeBinding } = useMidi.getState();
  const supported = useMidiSupported();
  const enabled = supported && storedEnabled;
  const count = useInputCount(enabled);

  return (
    <div className="flex flex-col gap-4">
      <section aria-label="MIDI Integration" className="surface flex shrink-0 flex-col gap-4 p-4">
        <div className="flex items-center justify-between gap-4">
          <div className="flex items-center gap-3">
            <div className="flex h-10 w-10 items-center justify-center rounded-full border border-primary/20 bg-primary/10">
              <Icons.Piano size={20} className="text-primary-highlight" />
            </div>
            <div>
              <div className="text-sm font-bold uppercase">MIDI Integration</div>
              <div data-midi-devices="" className="text-[11px] text-slate-400">
                {deviceLine(supported, count)}
              </div>
            </div>
          </div>
          <label className="flex items-center gap-2">
            <span className="text-[10px] font-semibold uppercase">Enable Input</span>
            <Toggle
              size="sm"
              on={enabled}
              onChange={(on) => {
                if (!supported) return;
                if (on) void switchOn();
                else setEnabled(false);
              }}
            />
          </label>
        </div>
        <MidiPresets />
      </section>

      <section aria-label="Active Mappings" className="surface flex min-h-0 flex-1 flex-col">
        <div className="flex items-center justify-between gap-2 p-3">
          <div className="flex items-center gap-2 text-xs font-semibold uppercase">
            <Icons.ListMusic size={14} />
            Active Mappings
          </div>
          <select
            aria-label="Add binding"
            className="input min-w-40 text-[11px]"
            value=""
            onChange={(event) => {
              if (event.target.value) setLearnTarget(event.target.value);
            }}
          >
            <option value="">+ Add new binding…</option>
            {MIDI_ACTIONS.map((action) => (
              <option key={action} value={action}>
                {action}
              </option>
            ))}
          </select>
        </div>
        <div className="flex items-center gap-2 bg-black/60 px-3 py-2 text-xs">
          <span
            className={cn(
              "h-2 w-2 rounded-full",
              lastEvent ? "bg-primary shadow-[0_0_6px_hsl(var(--primary))]" : "bg-slate-700",
            )}
          />
          <span className="text-slate-400">Signal</span>
          <span data-midi-signal="" className="font-mono text-slate-200">
            {signalText(lastEvent)}
          </span>
        </div>
        <div className="flex min-h-0 flex-1 flex-col gap-1 overflow-y-auto p-3">
          {learnTarget !== null && (
            <div
              role="status"
              className="flex animate-pulse items-center gap-2 rounded border border-warning/40 bg-warning/10 p-2 text-xs text-warning"
            >
              <span className="h-2 w-2 animate-ping rounded-full bg-warning" />
              <span className="flex-1">
                Move a control on your MIDI device to bind <b>&quot;{learnTarget}&quot;</b>
              </span>
              <Button variant="ghost" size="sm" onClick={() => setLearnTarget(null)}>
                Cancel
              </Button>
            </div>
          )}
          {bindings.length === 0 && learnTarget === null && (
            <div className="flex flex-col items-center gap-2 py-6 text-xs text-slate-400">
              <div className="flex h-12 w-12 items-center justify-center rounded-full border border-dashed border-border">
                <Icons.Piano size={20} />
              </div>
              <p>No active bindings.</p>
              <p>Select &quot;+ Add new binding&quot; above to start mapping.</p>
            </div>
          )}
          <ul aria-label="MIDI bindings" className="flex flex-col gap-1">
            {bindings.map((binding) => (
              <li
                key={binding.id}
                data-action={binding.action}
                className="group flex items-center gap-3 rounded border border-border p-2"
              >
                <div className="flex h-8 w-8 items-center justify-center rounded bg-bg-elevated">
                  <Icons.Settings size={14} />
                </div>
                <div className="flex w-32 flex-col">
                  <span className="text-[10px] text-slate-400 uppercase">Control</span>
                  <span data-control="" className="font-mono text-xs">
                    {binding.kind.toUpperCase()} #{binding.number}{" "}
                    <span className="text-slate-500">Ch {binding.channel + 1}</span>
                  </span>
                </div>
                <div className="flex flex-1 flex-col">
                  <span className="text-[10px] text-slate-400 uppercase">Action mapped</span>
                  <span className="text-[13px] font-semibold text-primary-highlight">
                    {binding.action}
                  </span>
                </div>
                <Button
                  variant="ghost"
                  size="sm"
                  aria-label={`Remove ${binding.action}`}
                  className="opacity-0 group-hover:opacity-100 focus:opacity-100"
                  onClick={() => removeBinding(binding.id)}
                >
                  <Icons.Trash size={12} />
                </Button>
              </li>
            ))}
          </ul>
        </div>
      </section>
    </div>
  );
}
