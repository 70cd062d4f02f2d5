// Audio files dropped or chosen for pads: each copied where it lasts and made the pad's clip.

import { persistUserAudio } from "../bridge";
import { isAudioFile } from "../lib/helpers";
import { activeBankPads, usePads } from "../state/pads";
import { keepDecoded } from "./audioLoader";
import { checkClip } from "./clipCheck";
import { ASSIGNED_PAD_COLOR } from "./padColor";
import { fileStem, planSlots, sizeText } from "./padAssignment";

/** What became of one file: assigned, refused as unplayable, or left (no such pad, no audio). */
export type FileAssignment = "assigned" | "unplayable" | "skipped";

/** Copies one audio file into the pad at a slot of the active bank, when it plays at all. */
export async function assignFileToPad(slot: number, file: File): Promise<FileAssignment> {
  if (!isAudioFile(file.name)) return "skipped";
  const bank = usePads.getState().activeBank;
  if (!activeBankPads(usePads.getState())[slot]) return "skipped";
  const check = await checkClip(file);
  if (!check.playable) return "unplayable";
  const reference = await persistUserAudio(file);
  if (check.buffer) keepDecoded(reference, check.buffer);
  // The copy took a while: the pad is looked up again in the bank it was meant for.
  const state = usePads.getState();
  const pad = state.banks[bank]?.[slot];
  if (!pad) return "skipped";
  const name = fileStem(file.name);
  state.setPad(bank, pad.id, {
    source: {
      kind: "user",
      name,
      dataUrl: reference,
      duration: 0,
      size: sizeText(file.size),
      date: new Date().toISOString(),
      badge: file.type || "audio",
    },
    label: name,
    color: ASSIGNED_PAD_COLOR,
  });
  state.selectPad(slot);
  return "assigned";
}

/** What an assignment of several files did. */
export interface AssignmentResult {
  /** Slots that took a file, in order. */
  slots: number[];
  /** Audio files left over when the bank ran out of slots. */
  unassigned: number;
  /** Names of the files refused because nothing on the page can play them. */
  unplayable: string[];
}

/**
 * Assigns the audio files of a list one after the other, from `first` or else the first empty
 * slot; non-audio files are left out. `onAssigned` hears of each slot as it takes its file. Empty slots are filled first, then the slots after the
 * last of them, up to the bank's last slot.
 */
export async function assignFilesToPads(
  files: readonly File[],
  first?: number,
  onAssigned?: (slot: number) => void,
): Promise<AssignmentResult> {
  const audio = files.filter((file) => isAudioFile(file.name));
  if (audio.length === 0) return { slots: [], unassigned: 0, unplayable: [] };
  const empty = activeBankPads(usePads.getState()).map((pad) => pad.source.kind === "empty");
  const plan = planSlots(empty, audio.length, first);
  const slots: number[] = [];
  const unplayable: string[] = [];
  for (const [index, slot] of plan.slots.entries()) {
    const file = audio[index]!;
    const outcome = await assignFileToPad(slot, file);
    if (outcome === "unplayable") unplayable.push(file.name);
    if (outcome !== "assigned") continue;
    slots.push(slot);
    onAssigned?.(slot);
  }
  return { slots, unassigned: plan.unassigned, unplayable };
}
