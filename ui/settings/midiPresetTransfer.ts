// Export and import of MIDI preset files through the host's file dialogs and file access.

import {
  parsePresetFile,
  PRESET_FILE_NAME,
  PRESET_FILTER,
  presetFileText,
} from "../control/midiPresetFile";
import { dialog, fs } from "../runtime";
import { midiStorageKey, useMidi } from "../state/midi";
import { changeStored } from "../state/persistence";

/** What an import says when the bindings did not fit in storage and were taken back. */
export const PRESET_NOT_STORED =
  "Storage is full: the preset could not be saved, so the previous bindings were kept.";

export type TransferOutcome =
  { kind: "cancelled" } | { kind: "done"; message: string } | { kind: "failed"; message: string };

/** The failure as the operator reads it: the host's text, the JSON reader's or ours. */
export function failureText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof SyntaxError) return error.message;
  if (error instanceof Error) return `Error: ${error.message}`;
  return String(error);
}

export async function exportPreset(): Promise<TransferOutcome> {
  try {
    const path = await dialog.save({ filters: [PRESET_FILTER], defaultPath: PRESET_FILE_NAME });
    if (!path) return { kind: "cancelled" };
    await fs.writeTextFile(path, presetFileText(useMidi.getState().bindings));
    return { kind: "done", message: `MIDI preset saved to ${path}` };
  } catch (error) {
    console.error("MIDI preset export failed:", error);
    return { kind: "failed", message: failureText(error) };
  }
}

export async function importPreset(): Promise<TransferOutcome> {
  try {
    const path = await dialog.open({ filters: [PRESET_FILTER], multiple: false });
    if (!path) return { kind: "cancelled" };
    const bindings = parsePresetFile(await fs.readTextFile(path));
    const previous = useMidi.getState().bindings;
    const { setAllBindings } = useMidi.getState();
    // Bindings a restart would not find are not taken: the mapping in use stays as stored.
    if (!changeStored(midiStorageKey, () => setAllBindings(bindings))) {
      setAllBindings(previous);
      return { kind: "failed", message: PRESET_NOT_STORED };
    }
    return { kind: "done", message: `Loaded ${bindings.length} bindings.` };
  } catch (error) {
    console.error("MIDI preset import failed:", error);
    return { kind: "failed", message: failureText(error) };
  }
}
