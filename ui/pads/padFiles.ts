// Audio files dropped or chosen for pads: each copied where it lasts and made the pad's clip.

import { copyUserAudio } from "../bridge";
import { isAudioFile } from "../lib/helpers";
import { activeBankPads, usePads } from "../state/pads";
import { keepDecoded } from "../audio/audioLoader";
import { checkClip } from "./clipCheck";
import { ASSIGNED_PAD_COLOR } from "./padColor";
import { fileStem, planSlots, sizeText } from "./padAssignment";

/** What became of one file: assigned, refused as unplayable, or left (no such pad, no audio). */
export type FileAssignment = "assigned" | "unplayable" | "skipped";

/**
 * Copies one audio file into the pad at a slot of `bank` (the active one when left out), when it
 * plays at all. A copy that fails rejects and leaves the pad as it was.
 */
export async function assignFileToPad(
  slot: number,
  file: File,
  bank = usePads.getState().activeBank,
): Promise<FileAssignment> {
  if (!isAudioFile(file.name)) return "skipped";
  if (!usePads.getState().banks[bank]?.[slot]) return "skipped";
  const check = await checkClip(file);
  if (!check.playable) return "unplayable";
  const reference = await copyUserAudio(file);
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
  if (state.activeBank === bank) state.selectPad(slot);
  return "assigned";
}

/** What an assignment of several files did. */
export interface AssignmentResult {
  /** Slots that took a file, in order. */
  slots: number[];
  /** Audio files left over when the bank ran out of slots. */
  unassigned: number;
  /** Files that could not be copied, with the reason; their pads were left as they were. */
  failed: Array<{ name: string; reason: string }>;
  /** Names of the files refused because nothing on the page can play them. */
  unplayable: string[];
}

/**
 * Assigns the audio files of a list one after the other, from `first` or else the first empty
 * slot, all in the bank active when the assignment starts (a bank switch during the copies
 * must not send the rest over another bank's pads); non-audio files are left out.
 * `onAssigned` hears of each slot as it takes its file while that bank is still shown. Empty
 * slots are filled first, then the slots after the last of them, up to the bank's last slot.
 */
export async function assignFilesToPads(
  files: readonly File[],
  first?: number,
  onAssigned?: (slot: number) => void,
): Promise<AssignmentResult> {
  const audio = files.filter((file) => isAudioFile(file.name));
  if (audio.length === 0) return { slots: [], unassigned: 0, failed: [], unplayable: [] };
  const bank = usePads.getState().activeBank;
  const empty = activeBankPads(usePads.getState()).map((pad) => pad.source.kind === "empty");
  const plan = planSlots(empty, audio.length, first);
  const slots: number[] = [];
  const failed: AssignmentResult["failed"] = [];
  const unplayable: string[] = [];
  for (const [index, slot] of plan.slots.entries()) {
    const file = audio[index]!;
    let outcome: FileAssignment;
    try {
      outcome = await assignFileToPad(slot, file, bank);
    } catch (error) {
      failed.push({
        name: file.name,
        reason: error instanceof Error ? error.message : String(error),
      });
      continue;
    }
    if (outcome === "unplayable") unplayable.push(file.name);
    if (outcome !== "assigned") continue;
    slots.push(slot);
    if (usePads.getState().activeBank === bank) onAssigned?.(slot);
  }
  return { slots, unassigned: plan.unassigned, failed, unplayable };
}
