// Cues and loops of every library track, and the track on the deck. Lists keep the order in
// which entries were added: the hot cue strip reads its slots by position.

import { newId } from "../lib/helpers";
import { createPersistedStore } from "./persistence";
import { isRecord, listOf, numberOr, textOr, textOrNull } from "./storedShapes";

/** A named position to jump to. */
export interface Cue {
  id: string;
  /** Seconds from the start of the track. */
  time: number;
  name: string;
  color: string;
}

/** A named region, in seconds. */
export interface Loop {
  id: string;
  start: number;
  end: number;
  name: string;
  color: string;
}

/** What a caller gives for a new cue; an `id` among them is replaced by a new one. */
export type CueValues = Omit<Cue, "id"> & { id?: string };
/** What a caller gives for a new loop; the store gives it its id. */
export type LoopValues = Omit<Loop, "id"> & { id?: string };

/** The eight cue colours, slot 1 first; cues added beyond them cycle through again. */
export const CUE_COLORS = [
  "#3B82F6",
  "#22D3EE",
  "#22C55E",
  "#F59E0B",
  "#EF4444",
  "#A855F7",
  "#EC4899",
  "#F97316",
] as const;

/** The name and colour of a cue set from hot cue slot 1 to 8. */
export function hotCueNameAndColor(slot: number): Pick<Cue, "name" | "color"> {
  return { name: `Cue ${slot}`, color: CUE_COLORS[(slot - 1) % CUE_COLORS.length]! };
}

/** The name and colour of a cue added after `existing` cues, cycling through the palette. */
export function nextCueNameAndColor(existing: number): Pick<Cue, "name" | "color"> {
  return { name: `Cue ${existing + 1}`, color: CUE_COLORS[existing % CUE_COLORS.length]! };
}

export const AUTO_LOOP_COLOR = "#38bdf8";
const autoLoopPrefix = "Auto ";

/** "Auto <n> Bars", n in its shortest decimal form (0.5, 4). */
export function autoLoopName(bars: number): string {
  return `${autoLoopPrefix}${bars} Bars`;
}

/** The bars an auto loop's name gives, or null when the name is not of that form or gives 0. */
export function autoLoopBars(name: string): number | null {
  const match = /^Auto ([0-9.]+) Bars$/.exec(name);
  const bars = match ? Number(match[1]) : NaN;
  return Number.isFinite(bars) && bars !== 0 ? bars : null;
}

/** A track's auto loop: the first of its loops whose name begins with "Auto ". */
export function findAutoLoop(loops: readonly Loop[] | undefined): Loop | undefined {
  return loops?.find((loop) => loop.name.startsWith(autoLoopPrefix));
}

export interface CuesState {
  /** The track on the deck, as the deck last reported it. */
  currentTrackId: string | null;
  cuesByTrack: Record<string, Cue[]>;
  loopsByTrack: Record<string, Loop[]>;

  setCurrentTrackId: (trackId: string | null) => void;
  addCue: (trackId: string, cue: CueValues) => void;
  removeCue: (trackId: string, cueId: string) => void;
  renameCue: (trackId: string, cueId: string, name: string) => void;
  colorCue: (trackId: string, cueId: string, color: string) => void;
  setCueTime: (trackId: string, cueId: string, time: number) => void;
  addLoop: (trackId: string, loop: LoopValues) => void;
  removeLoop: (trackId: string, loopId: string) => void;
}

export const cuesStorageKey = "zelvano-cues-v2";

// Every action gives the named track a new list (an empty one when it had none).
function withCues(
  state: CuesState,
  trackId: string,
  rewrite: (cues: Cue[]) => Cue[],
): Pick<CuesState, "cuesByTrack"> {
  return {
    cuesByTrack: { ...state.cuesByTrack, [trackId]: rewrite(state.cuesByTrack[trackId] ?? []) },
  };
}

function withLoops(
  state: CuesState,
  trackId: string,
  rewrite: (loops: Loop[]) => Loop[],
): Pick<CuesState, "loopsByTrack"> {
  return {
    loopsByTrack: { ...state.loopsByTrack, [trackId]: rewrite(state.loopsByTrack[trackId] ?? []) },
  };
}

function withCue(state: CuesState, trackId: string, cueId: string, patch: Partial<Cue>) {
  return withCues(state, trackId, (cues) =>
    cues.map((cue) => (cue.id === cueId ? { ...cue, ...patch } : cue)),
  );
}

function storedCue(value: unknown): Cue | null {
  if (!isRecord(value)) return null;
  return {
    ...value,
    id: textOr(value.id, newId()),
    time: numberOr(value.time, 0),
    name: textOr(value.name, ""),
    color: textOr(value.color, CUE_COLORS[0]),
  };
}

function storedLoop(value: unknown): Loop | null {
  if (!isRecord(value)) return null;
  return {
    ...value,
    id: textOr(value.id, newId()),
    start: numberOr(value.start, 0),
    end: numberOr(value.end, 0),
    name: textOr(value.name, ""),
    color: textOr(value.color, CUE_COLORS[0]),
  };
}

/** Per track, the list with its entries checked; a track whose value is no list loses it. */
function storedPerTrack<T>(value: unknown, read: (item: unknown) => T | null): Record<string, T[]> {
  if (!isRecord(value)) return {};
  const lists = Object.entries(value).filter(([, list]) => Array.isArray(list));
  return Object.fromEntries(lists.map(([trackId, list]) => [trackId, listOf(list, read)]));
}

export const useCues = createPersistedStore<CuesState>(
  cuesStorageKey,
  (set) => ({
    currentTrackId: null,
    cuesByTrack: {},
    loopsByTrack: {},

    setCurrentTrackId: (trackId) => set({ currentTrackId: trackId }),

    addCue: (trackId, { time, name, color }) =>
      set((state) =>
        withCues(state, trackId, (cues) => [...cues, { id: newId(), time, name, color }]),
      ),

    removeCue: (trackId, cueId) =>
      set((state) => withCues(state, trackId, (cues) => cues.filter((cue) => cue.id !== cueId))),

    renameCue: (trackId, cueId, name) => set((state) => withCue(state, trackId, cueId, { name })),

    colorCue: (trackId, cueId, color) => set((state) => withCue(state, trackId, cueId, { color })),

    setCueTime: (trackId, cueId, time) => set((state) => withCue(state, trackId, cueId, { time })),

    addLoop: (trackId, { start, end, name, color }) =>
      set((state) =>
        withLoops(state, trackId, (loops) => [...loops, { id: newId(), start, end, name, color }]),
      ),

    removeLoop: (trackId, loopId) =>
      set((state) =>
        withLoops(state, trackId, (loops) => loops.filter((loop) => loop.id !== loopId)),
      ),
  }),
  {
    normalise: (state) => ({
      ...state,
      currentTrackId: textOrNull(state.currentTrackId),
      cuesByTrack: storedPerTrack(state.cuesByTrack, storedCue),
      loopsByTrack: storedPerTrack(state.loopsByTrack, storedLoop),
    }),
  },
);
