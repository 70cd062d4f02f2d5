// The music library: imported tracks, the library's search text and the selected track.
// Playlists, the queue and cues refer to tracks by `id` only.

import type { MediaReference } from "../lib/mediaTypes";
import { newId } from "../lib/helpers";
import { isLocalPicture } from "../lib/mediaReference";
import { createPersistedStore } from "./persistence";
import {
  isFiniteNumber,
  isRecord,
  numberOr,
  textOr,
  textOrNull,
  listOf,
  withoutInvalid,
  type JsonRecord,
} from "./storedShapes";

/** "user" for files opened in the page, "imported" for files imported through the host. */
export type TrackSource = "user" | "imported";

/** One library entry; members in their stored order. */
export interface Track {
  id: string;
  title: string;
  artist: string;
  album: string;
  /** Seconds; 0 or absent until a decoder has found the length. */
  durationSec?: number;
  url: MediaReference;
  /** The first embedded picture as a data URL. */
  coverArt?: string;
  source: TrackSource;
  /** "#" and six hex digits, or "hsl(var(--primary))"; views draw a missing colour as the latter. */
  color?: string;
  /** Milliseconds since the Unix epoch. */
  addedAt: number;
  bpm?: number;
  /** Seconds to the first beat of bar 1. */
  gridOffset?: number;
  /** Shown in place of the artist in queue and playlist rows. */
  label?: string;
  category?: string;
}

export interface LibraryState {
  tracks: Track[];
  search: string;
  selectedId: string | null;

  addTracks: (tracks: Track[]) => void;
  removeTrack: (id: string) => void;
  removeTracks: (ids: string[]) => void;
  setSearch: (search: string) => void;
  select: (id: string) => void;
  /** A patch member set to undefined clears that optional member. */
  updateTrack: (id: string, patch: Partial<Track>) => void;
}

export const libraryStorageKey = "zelvano-library-v2";

const optionalNumbers = ["durationSec", "bpm", "gridOffset"];

/** Tempi a piece of music can have; a stored or detected one outside is no tempo at all. */
export const TRACK_TEMPO_LIMITS = { min: 20, max: 400 } as const;

const isTrackTempo = (bpm: unknown) =>
  isFiniteNumber(bpm) && bpm >= TRACK_TEMPO_LIMITS.min && bpm <= TRACK_TEMPO_LIMITS.max;
const optionalTexts = ["coverArt", "color", "label", "category"];

/** A stored track with its members of the right types; a value that is no record is dropped. */
function storedTrack(value: unknown): Track | null {
  if (!isRecord(value)) return null;
  let track: JsonRecord = {
    ...value,
    id: textOr(value.id, newId()),
    title: textOr(value.title, ""),
    artist: textOr(value.artist, ""),
    album: textOr(value.album, ""),
    url: textOr(value.url, ""),
    source: value.source === "imported" ? "imported" : "user",
    addedAt: numberOr(value.addedAt, 0),
  };
  track = withoutInvalid(track, optionalTexts, (member) => typeof member === "string");
  return repairedTrack(track as unknown as Track);
}

/**
 * The track with its optional numbers usable: finite, a length not below 0, a tempo within
 * `TRACK_TEMPO_LIMITS`; one that is not is removed (a beat grid of 1e9 BPM has no use). So is a
 * cover the page would have to fetch from elsewhere than this machine.
 */
export function repairedTrack(track: Track): Track {
  let repaired = withoutInvalid(track as unknown as JsonRecord, optionalNumbers, isFiniteNumber);
  repaired = withoutInvalid(repaired, ["durationSec"], (length) => (length as number) >= 0);
  repaired = withoutInvalid(repaired, ["bpm"], isTrackTempo);
  repaired = withoutInvalid(
    repaired,
    ["coverArt"],
    (cover) => typeof cover === "string" && isLocalPicture(cover),
  );
  return repaired as unknown as Track;
}

export const useLibrary = createPersistedStore<LibraryState>(
  libraryStorageKey,
  (set) => ({
    tracks: [],
    search: "",
    selectedId: null,

    // The same file imported twice is two tracks: ids and URLs are not compared.
    addTracks: (tracks) =>
      set((state) => ({ tracks: [...state.tracks, ...tracks.map(repairedTrack)] })),

    removeTrack: (id) =>
      set((state) => ({ tracks: state.tracks.filter((track) => track.id !== id) })),

    removeTracks: (ids) => {
      const removed = new Set(ids);
      set((state) => ({ tracks: state.tracks.filter((track) => !removed.has(track.id)) }));
    },

    setSearch: (search) => set({ search }),

    select: (id) => set({ selectedId: id }),

    // A late tempo result for a track removed meanwhile finds nothing and changes nothing.
    updateTrack: (id, patch) =>
      set((state) =>
        state.tracks.some((track) => track.id === id)
          ? {
              tracks: state.tracks.map((track) =>
                track.id === id ? repairedTrack({ ...track, ...patch }) : track,
              ),
            }
          : {},
      ),
  }),
  {
    savedFields: ["tracks"],
    normalise: (state) => ({
      ...state,
      tracks: listOf(state.tracks, storedTrack),
      selectedId: textOrNull(state.selectedId),
    }),
  },
);
