// Export and import of MIDI preset files through the host's file dialogs and file access.

import {
  parsePresetFile,
  PRESET_FILE_NAME,
  PRESET_FILTER,
  presetFileText,
} from "../control/midiPresetFile";
import { dialog, fs } from "../runtime";
import { useMidi } from "../state/midi";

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
    useMidi.getState().setAllBindings(bindings);
    return { kind: "done", message: `Loaded ${bindings.length} bindings.` };
  } catch (error) {
    console.error("MIDI preset import failed:", error);
    return { kind: "failed", message: failureText(error) };
  }
}
