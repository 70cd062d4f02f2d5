// Live levels of the pad voices for the views: the engine is read once per display frame and
// the same reading is handed to every cell, the board and the sample editor. Frames go on while
// a voice sounds, and one more hands out the empty reading after the last.

import { onEveryFrame } from "../lib/frameLoop";
import { type SfxLevel, sfxEngine } from "../audio/sfxEngine";

export type LevelReading = ReadonlyMap<number, SfxLevel>;
type LevelListener = (levels: LevelReading) => void;

const listeners = new Set<LevelListener>();
let stopLoop: (() => void) | null = null;

function readLevels(): boolean {
  const levels = sfxEngine.getSfxLevels();
  for (const listener of listeners) listener(levels);
  return levels.size > 0;
}

/** Calls `listener` with the engine's levels every frame until the returned function is called. */
export function onPadLevels(listener: LevelListener): () => void {
  listeners.add(listener);
  stopLoop ??= onEveryFrame(readLevels);
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0 && stopLoop) {
      stopLoop();
      stopLoop = null;
    }
  };
}

/** Ids of the pads of a bank with a voice; keys that are not "<bank>-<id>" never match. */
export function activePadIds(levels: LevelReading, bank: number): Set<number> {
  const ids = new Set<number>();
  for (const { padId } of levels.values()) {
    if (typeof padId !== "string") continue;
    const match = /^(\d+)-(\d+)$/.exec(padId);
    if (match && Number(match[1]) === bank) ids.add(Number(match[2]));
  }
  return ids;
}

/** The loudest level and furthest progress among the voices of one key; 0 and 0 without. */
export function levelOfKey(levels: LevelReading, key: string): { level: number; progress: number } {
  let level = 0;
  let progress = 0;
  for (const record of levels.values()) {
    if (record.padId !== key) continue;
    level = Math.max(level, record.level);
    progress = Math.max(progress, record.progress);
  }
  return { level, progress };
}
