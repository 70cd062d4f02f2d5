// Playlists, their folders, the play queue with its current position, and the queue panel's
// choices. Playlists and the queue hold track ids, never copies of tracks.

import { newId } from "../lib/helpers";
import { createPersistedStore } from "./persistence";
import {
  isIndex,
  isRecord,
  listOf,
  numberOr,
  textOr,
  textOrNull,
  withUniqueIds,
} from "./storedShapes";

export const DEFAULT_PLAYLIST_COLOR = "#3B82F6";

export interface PlaylistFolder {
  id: string;
  name: string;
  color: string;
}

/** One entry of a playlist; its own id lets one track appear several times. */
export interface PlaylistItem {
  id: string;
  trackId: string;
  /** Milliseconds since the Unix epoch. */
  addedAt: number;
}

export interface Playlist {
  id: string;
  name: string;
  color: string;
  folderId: string | null;
  items: PlaylistItem[];
  /** Milliseconds since the Unix epoch. */
  createdAt: number;
}

export type PanelMode = "queue" | "playlist";

export interface PlaylistsState {
  folders: PlaylistFolder[];
  playlists: Playlist[];
  /** While null or naming no playlist, the panel shows the first playlist. */
  activePlaylistId: string | null;
  search: string;
  panelMode: PanelMode;
  /** Track ids in play order; an id may occur more than once. */
  queue: string[];
  /** Position of the current entry in `queue`; -1 for none. */
  queueIndex: number;
  /** Whether the music player is playing, as the deck last reported it. */
  isPlaying: boolean;

  setIsPlaying: (isPlaying: boolean) => void;
  createFolder: (name: string, color?: string) => string;
  createPlaylist: (name: string, folderId?: string | null) => string;
  deletePlaylist: (id: string) => void;
  renamePlaylist: (id: string, name: string) => void;
  setActivePlaylist: (id: string) => void;
  setSearch: (search: string) => void;
  setPanelMode: (mode: PanelMode) => void;
  addToPlaylist: (id: string, trackIds: string[]) => void;
  removeFromPlaylist: (id: string, itemId: string) => void;
  reorderPlaylist: (id: string, items: PlaylistItem[]) => void;
  movePlaylistToFolder: (id: string, folderId: string | null) => void;
  setQueue: (trackIds: string[], index?: number) => void;
  setQueueIndex: (index: number) => void;
  addToQueue: (trackIds: string[]) => void;
  removeFromQueue: (position: number) => void;
  reorderQueue: (trackIds: string[]) => void;
  clearQueue: () => void;
}

export const playlistsStorageKey = "zelvano-playlists-v2";

type QueuePart = Pick<PlaylistsState, "queue" | "queueIndex">;

function storedFolder(value: unknown): PlaylistFolder | null {
  if (!isRecord(value)) return null;
  return {
    ...value,
    id: textOr(value.id, newId()),
    name: textOr(value.name, ""),
    color: textOr(value.color, DEFAULT_PLAYLIST_COLOR),
  };
}

// An item without a track id can play nothing: it goes.
function storedItem(value: unknown): PlaylistItem | null {
  if (!isRecord(value) || typeof value.trackId !== "string") return null;
  return {
    ...value,
    id: textOr(value.id, newId()),
    trackId: value.trackId,
    addedAt: numberOr(value.addedAt, 0),
  };
}

function storedPlaylist(value: unknown): Playlist | null {
  if (!isRecord(value)) return null;
  return {
    ...value,
    id: textOr(value.id, newId()),
    name: textOr(value.name, ""),
    color: textOr(value.color, DEFAULT_PLAYLIST_COLOR),
    folderId: textOrNull(value.folderId),
    items: withUniqueIds(listOf(value.items, storedItem), newId),
    createdAt: numberOr(value.createdAt, 0),
  };
}

/** The stored lists with every element of the right type, and a queue position inside the queue. */
function normalisePlaylists(state: PlaylistsState): PlaylistsState {
  const queue = listOf(state.queue, (id) => (typeof id === "string" ? id : null));
  const { queueIndex } = state;
  return {
    ...state,
    // A repeated id would make one rename or delete reach two records; the first keeps it.
    folders: withUniqueIds(listOf(state.folders, storedFolder), newId),
    playlists: withUniqueIds(listOf(state.playlists, storedPlaylist), newId),
    activePlaylistId: textOrNull(state.activePlaylistId),
    panelMode: state.panelMode === "playlist" ? "playlist" : "queue",
    queue,
    queueIndex: isIndex(queueIndex) && queueIndex < queue.length ? queueIndex : -1,
    // Nothing plays when the page starts, whatever the last run stored.
    isPlaying: false,
  };
}

/** The queue after appending; without a current entry, the first one becomes current. */
function queueAfterAdd({ queue, queueIndex }: QueuePart, trackIds: string[]): QueuePart {
  return {
    queue: [...queue, ...trackIds],
    queueIndex: queueIndex < 0 && trackIds.length > 0 ? 0 : queueIndex,
  };
}

/**
 * The queue without the entry at `position`. An entry removed before the current one keeps the
 * same entry current; removing the current one makes the next (or the new last) current.
 * A position that names no entry leaves the queue as it is.
 */
function queueAfterRemove({ queue, queueIndex }: QueuePart, position: number): QueuePart {
  if (!Number.isInteger(position) || position < 0 || position >= queue.length) {
    return { queue, queueIndex };
  }
  const remaining = queue.filter((_, index) => index !== position);
  if (remaining.length === 0) return { queue: remaining, queueIndex: -1 };
  if (position < queueIndex) return { queue: remaining, queueIndex: queueIndex - 1 };
  return { queue: remaining, queueIndex: Math.min(queueIndex, remaining.length - 1) };
}

/** The queue in a new order; the current track stays current at its first occurrence. */
function queueAfterReorder({ queue, queueIndex }: QueuePart, trackIds: string[]): QueuePart {
  const currentId = queueIndex >= 0 ? queue[queueIndex] : undefined;
  if (currentId === undefined) return { queue: trackIds, queueIndex };
  return { queue: trackIds, queueIndex: trackIds.indexOf(currentId) };
}

function withPlaylist(
  playlists: Playlist[],
  id: string,
  rewrite: (playlist: Playlist) => Playlist,
): Playlist[] {
  return playlists.map((playlist) => (playlist.id === id ? rewrite(playlist) : playlist));
}

export const usePlaylists = createPersistedStore<PlaylistsState>(
  playlistsStorageKey,
  (set) => ({
    folders: [],
    playlists: [],
    activePlaylistId: null,
    search: "",
    panelMode: "queue",
    queue: [],
    queueIndex: -1,
    isPlaying: false,

    setIsPlaying: (isPlaying) => set({ isPlaying }),

    createFolder: (name, color = DEFAULT_PLAYLIST_COLOR) => {
      const folder: PlaylistFolder = { id: newId(), name, color };
      set((state) => ({ folders: [...state.folders, folder] }));
      return folder.id;
    },

    createPlaylist: (name, folderId = null) => {
      const playlist: Playlist = {
        id: newId(),
        name,
        color: DEFAULT_PLAYLIST_COLOR,
        folderId,
        items: [],
        createdAt: Date.now(),
      };
      set((state) => ({
        playlists: [...state.playlists, playlist],
        activePlaylistId: playlist.id,
      }));
      return playlist.id;
    },

    deletePlaylist: (id) =>
      set((state) => ({
        playlists: state.playlists.filter((playlist) => playlist.id !== id),
        activePlaylistId: state.activePlaylistId === id ? null : state.activePlaylistId,
      })),

    renamePlaylist: (id, name) =>
      set((state) => ({
        playlists: withPlaylist(state.playlists, id, (playlist) => ({ ...playlist, name })),
      })),

    setActivePlaylist: (id) => set({ activePlaylistId: id }),

    setSearch: (search) => set({ search }),

    setPanelMode: (panelMode) => set({ panelMode }),

    addToPlaylist: (id, trackIds) => {
      const addedAt = Date.now();
      const added = trackIds.map((trackId): PlaylistItem => ({ id: newId(), trackId, addedAt }));
      set((state) => ({
        playlists: withPlaylist(state.playlists, id, (playlist) => ({
          ...playlist,
          items: [...playlist.items, ...added],
        })),
      }));
    },

    removeFromPlaylist: (id, itemId) =>
      set((state) => ({
        playlists: withPlaylist(state.playlists, id, (playlist) => ({
          ...playlist,
          items: playlist.items.filter((item) => item.id !== itemId),
        })),
      })),

    reorderPlaylist: (id, items) =>
      set((state) => ({
        playlists: withPlaylist(state.playlists, id, (playlist) => ({ ...playlist, items })),
      })),

    movePlaylistToFolder: (id, folderId) =>
      set((state) => ({
        playlists: withPlaylist(state.playlists, id, (playlist) => ({ ...playlist, folderId })),
      })),

    // Positions from the panel and the deck are valid; they are taken unchecked.
    setQueue: (trackIds, index = 0) => set({ queue: trackIds, queueIndex: index }),

    setQueueIndex: (index) => set({ queueIndex: index }),

    addToQueue: (trackIds) => set((state) => queueAfterAdd(state, trackIds)),

    removeFromQueue: (position) => set((state) => queueAfterRemove(state, position)),

    reorderQueue: (trackIds) => set((state) => queueAfterReorder(state, trackIds)),

    clearQueue: () => set({ queue: [], queueIndex: -1 }),
  }),
  { normalise: normalisePlaylists, resetAtStart: ["isPlaying"] },
);
