// MIDI preset files: the bindings of one installation, written for another to read back.

import type { MidiBinding } from "../state/midi";
import {
  CUE_ACTION_PREFIX,
  isFixedAction,
  PAD_ACTION_PREFIX,
  PAD_POSITIONS,
  SCENE_ACTION_PREFIX,
} from "./actionIds";
import { controlKey } from "./midiMessages";

export const PRESET_FILE_VERSION = 1;
export const PRESET_FILTER = { name: "Zelvano MIDI Preset", extensions: ["json"] };
export const PRESET_FILE_NAME = "midi-preset.json";
export const INVALID_PRESET = "Invalid preset format.";

/** The file's text: version 1 and the bindings, members in a learnt binding's order. */
export function presetFileText(bindings: readonly MidiBinding[]): string {
  const written = bindings.map(({ deviceName, kind, number, channel, action, id }) => ({
    deviceName,
    kind,
    number,
    channel,
    action,
    id,
  }));
  return JSON.stringify({ version: PRESET_FILE_VERSION, bindings: written }, null, 2);
}

function isKnownAction(action: string): boolean {
  if (isFixedAction(action)) return true;
  if (action.startsWith(PAD_ACTION_PREFIX)) {
    const rest = action.slice(PAD_ACTION_PREFIX.length);
    return /^\d+$/.test(rest) && Number(rest) < PAD_POSITIONS;
  }
  for (const prefix of [SCENE_ACTION_PREFIX, CUE_ACTION_PREFIX]) {
    if (action.startsWith(prefix)) return action.length > prefix.length;
  }
  return false;
}

const isInteger = (value: unknown, min: number, max: number): value is number =>
  Number.isInteger(value) && (value as number) >= min && (value as number) <= max;

/** Why one binding of a file cannot be taken, or null when it can. */
function bindingProblem(value: unknown): string | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return "is no record";
  const binding = value as Record<string, unknown>;
  if (typeof binding.id !== "string" || binding.id === "") return "has no id";
  if (typeof binding.deviceName !== "string") return "has no device name";
  if (binding.kind !== "note" && binding.kind !== "cc")
    return 'has a kind other than "note" or "cc"';
  if (!isInteger(binding.number, 0, 127)) return `has number ${String(binding.number)} (0 to 127)`;
  if (!isInteger(binding.channel, 0, 15)) return `has channel ${String(binding.channel)} (0 to 15)`;
  if (typeof binding.action !== "string" || !isKnownAction(binding.action)) {
    return `has an unknown action ${JSON.stringify(binding.action)}`;
  }
  return null;
}

/**
 * The bindings of a preset file's text, checked whole: every record complete and in range, no
 * two on one control, no action or id twice (what the bindings store keeps true). Throws with
 * the reason otherwise, so a bad file changes nothing.
 */
export function parsePresetFile(text: string): MidiBinding[] {
  const document: unknown = JSON.parse(text);
  if (
    typeof document !== "object" ||
    document === null ||
    Array.isArray(document) ||
    !Array.isArray((document as { bindings?: unknown }).bindings)
  ) {
    throw new Error(INVALID_PRESET);
  }
  const { version } = document as { version?: unknown };
  if (version !== undefined && version !== PRESET_FILE_VERSION) {
    throw new Error(`${INVALID_PRESET} Version ${JSON.stringify(version)} is not supported.`);
  }
  const list = (document as { bindings: unknown[] }).bindings;
  const controls = new Set<string>();
  const actions = new Set<string>();
  const ids = new Set<string>();
  const bindings = list.map((value, index) => {
    const problem = bindingProblem(value);
    if (problem) throw new Error(`${INVALID_PRESET} Binding ${index + 1} ${problem}.`);
    const { id, deviceName, kind, number, channel, action } = value as MidiBinding;
    const control = controlKey({ deviceName, kind, number, channel });
    if (controls.has(control)) {
      throw new Error(`${INVALID_PRESET} Binding ${index + 1} uses a control bound before it.`);
    }
    if (actions.has(action)) {
      throw new Error(`${INVALID_PRESET} Binding ${index + 1} repeats the action ${action}.`);
    }
    if (ids.has(id)) throw new Error(`${INVALID_PRESET} Binding ${index + 1} repeats an id.`);
    controls.add(control);
    actions.add(action);
    ids.add(id);
    return { id, deviceName, kind, number, channel, action };
  });
  return bindings;
}
