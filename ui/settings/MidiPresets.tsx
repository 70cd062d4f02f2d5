// The MIDI tab's saved profiles: load one, save the bindings as one, delete them, and preset
// files out and in.

import { type ReactNode, useState } from "react";
import { cn } from "../lib/helpers";
import { Button } from "../kit/controls";
import { confirmDanger } from "../kit/confirmDanger";
import { useDialog } from "../kit/dialog";
import { Icons } from "../kit/icons";
import { type MidiPreset, useMidi } from "../state/midi";
import { exportPreset, importPreset, type TransferOutcome } from "./midiPresetTransfer";

function showOutcome(outcome: TransferOutcome, success: string, failure: string) {
  if (outcome.kind === "cancelled") return;
  const failed = outcome.kind === "failed";
  useDialog.getState().show({
    title: failed ? failure : success,
    size: "sm",
    content: (
      <p className={cn("text-sm", failed ? "text-danger" : "text-slate-300")}>{outcome.message}</p>
    ),
  });
}

/** A preset file button: runs the transfer and shows how it went, titled "<verb> Successful/Failed". */
function TransferButton({
  verb,
  label,
  transfer,
  children,
}: {
  verb: string;
  label: string;
  transfer: () => Promise<TransferOutcome>;
  children: ReactNode;
}) {
  return (
    <Button
      variant="ghost"
      size="sm"
      title={label}
      onClick={async () => showOutcome(await transfer(), `${verb} Successful`, `${verb} Failed`)}
    >
      {children}
      {label}
    </Button>
  );
}

function SavePresetForm() {
  const [name, setName] = useState("");
  const close = useDialog((state) => state.close);
  const save = () => {
    const trimmed = name.trim();
    if (trimmed === "") return;
    useMidi.getState().savePreset(trimmed);
    close();
  };
  return (
    <div className="flex flex-col gap-3">
      <label className="flex flex-col gap-1 text-xs text-slate-300">
        Preset Name
        <input
          autoFocus
          className="input"
          placeholder="e.g. Numark DJ2Go"
          value={name}
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") save();
          }}
        />
      </label>
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={close}>
          Cancel
        </Button>
        <Button variant="primary" onClick={save}>
          Save Preset
        </Button>
      </div>
    </div>
  );
}

function confirmDelete(preset: MidiPreset) {
  confirmDanger({
    title: "Delete profile?",
    description: `"${preset.name}" and its ${preset.bindings.length} bindings are removed.`,
    confirmLabel: "Delete",
    onConfirm: () => useMidi.getState().deletePreset(preset.id),
  });
}

function ProfilesPanel({ presets }: { presets: MidiPreset[] }) {
  if (presets.length === 0) {
    return <p className="text-xs text-slate-400 italic">No profiles saved yet.</p>;
  }
  return (
    <div className="max-h-40 overflow-y-auto rounded border border-border p-2">
      <div className="mb-1 text-[10px] font-semibold text-slate-400 uppercase">
        Manage Saved Profiles
      </div>
      {presets.map((preset) => (
        <div key={preset.id} className="flex items-center justify-between gap-2 text-xs">
          <span>
            {preset.name} <span className="text-slate-400">({preset.bindings.length})</span>
          </span>
          <Button
            variant="ghost"
            size="sm"
            aria-label={`Delete profile ${preset.name}`}
            onClick={() => confirmDelete(preset)}
          >
            <Icons.Trash size={12} />
          </Button>
        </div>
      ))}
    </div>
  );
}

/** The profile bar under the MIDI switch, and the profile list while managing. */
export function MidiPresets() {
  const presets = useMidi((state) => state.presets) ?? [];
  const { loadPreset } = useMidi.getState();
  const [managing, setManaging] = useState(false);
  return (
    <>
      <div className="flex flex-wrap items-center gap-2 border-t border-border/50 pt-3">
        <Icons.Layers size={16} className="text-slate-400" />
        <select
          aria-label="Profile"
          className="input min-w-40 flex-1 text-xs"
          value=""
          onChange={(event) => {
            if (event.target.value) loadPreset(event.target.value);
          }}
        >
          <option value="" disabled>
            Select a profile to load...
          </option>
          {presets.map((preset) => (
            <option key={preset.id} value={preset.id}>
              {preset.name} ({preset.bindings.length} bindings)
            </option>
          ))}
        </select>
        <Button
          variant="primary"
          size="sm"
          onClick={() =>
            useDialog
              .getState()
              .show({ title: "Save MIDI Preset", size: "sm", content: <SavePresetForm /> })
          }
        >
          <Icons.Save size={12} />
          Save Profile
        </Button>
        <Button
          variant="outline"
          size="sm"
          aria-label="Manage profiles"
          aria-pressed={managing}
          className={cn(managing && "bg-bg-elevated")}
          onClick={() => setManaging(!managing)}
        >
          <Icons.Settings size={12} />
        </Button>
        <div className="h-5 w-px bg-border" />
        <TransferButton verb="Export" label="Export to File" transfer={exportPreset}>
          <Icons.Download size={12} />
        </TransferButton>
        <TransferButton verb="Import" label="Import from File" transfer={importPreset}>
          <Icons.Upload size={12} />
        </TransferButton>
      </div>
      {managing && <ProfilesPanel presets={presets} />}
    </>
  );
}
