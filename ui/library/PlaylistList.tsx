// The shown playlist: its name and total above, the chooser of playlists, and its rows, those
// that pass the search, played from any row, reordered by dragging, filled by drops.

import { useMemo } from "react";
import { countOf, formatTime } from "../lib/helpers";
import { loadAndPlay, musicPlayer, usePlayerStatus } from "../music";
import {
  moveEntry,
  playlistRowTexts,
  playlistSeconds,
  queueFromPlaylist,
  searchPlaylistItems,
} from "../music/queueRows";
import { Icons } from "../kit/icons";
import { useLibrary } from "../state/library";
import { usePlaylists } from "../state/playlists";
import { PlaylistChooser } from "./PlaylistChooser";
import { QueueRow, useQueueRowActions } from "./QueueRow";
import { setLabel } from "./rowLabel";
import { targetPlaylist, useShownPlaylist } from "./shownPlaylist";
import { SortableRows } from "./SortableRows";
import { trackIndex } from "./trackIndex";

export interface PlaylistListProps {
  search: string;
  /** Kept by the panel, so the chooser stays open across a visit to the queue. */
  chooserOpen: boolean;
  onChooserOpen: (open: boolean) => void;
}

export function PlaylistList({ search, chooserOpen, onChooserOpen }: PlaylistListProps) {
  const playlists = usePlaylists((state) => state.playlists);
  const isPlaying = usePlaylists((state) => state.isPlaying);
  const shown = useShownPlaylist();
  const tracks = useLibrary((state) => state.tracks);
  const loadedTrackId = usePlayerStatus((state) => state.track?.id ?? null);
  const trackById = trackIndex(tracks);
  const trackOf = (id: string) => trackById.get(id);

  const shownItems = useMemo(
    () =>
      shown ? searchPlaylistItems(shown.items, search, (id) => trackIndex(tracks).get(id)) : [],
    [shown, search, tracks],
  );
  const rowIds = useMemo(() => shownItems.map((item) => item.id), [shownItems]);

  const playRow = (itemId: string, trackId: string) => {
    if (!shown) return;
    const built = queueFromPlaylist(shown.items, itemId, (id) => trackById.has(id));
    if (!built) return;
    usePlaylists.getState().setQueue(built.queue, built.index);
    void loadAndPlay(musicPlayer, trackId);
  };

  // Positions among all items of the playlist, also while the search hides some.
  const onMove = (fromId: string, toId: string) => {
    if (!shown) return;
    const from = shown.items.findIndex((item) => item.id === fromId);
    const to = shown.items.findIndex((item) => item.id === toId);
    if (from >= 0 && to >= 0) {
      usePlaylists.getState().reorderPlaylist(shown.id, moveEntry(shown.items, from, to));
    }
  };

  const actions = useQueueRowActions({
    onPlay: (index) => {
      const item = shownItems[index];
      if (item) playRow(item.id, item.trackId);
    },
    onRemove: (_, itemId) => shown && usePlaylists.getState().removeFromPlaylist(shown.id, itemId),
    onLabelChange: (trackId, text) => setLabel(trackById.get(trackId), text),
  });

  const renderRow = (index: number) => {
    const item = shownItems[index]!;
    const track = trackOf(item.trackId);
    return (
      <QueueRow
        rowId={item.id}
        trackId={item.trackId}
        position={index + 1}
        {...playlistRowTexts(track)}
        label={track?.label}
        durationSec={track?.durationSec}
        playing={isPlaying && item.trackId === loadedTrackId}
        actions={actions}
      />
    );
  };

  const hint = !shown
    ? "Drop tracks here to create a playlist"
    : shown.items.length === 0
      ? "Drag tracks from Music Library to add here"
      : null;

  return (
    <>
      {shown && (
        <div className="flex h-12 shrink-0 items-center justify-between gap-2 border-b border-border px-3">
          <button
            type="button"
            data-playlist-toggle=""
            className="flex min-w-0 items-center gap-1 text-sm font-semibold text-slate-100"
            onClick={() => onChooserOpen(!chooserOpen)}
          >
            <span className="truncate">{shown.name}</span>
            <Icons.ChevronDown size={14} className="shrink-0" />
          </button>
          <span className="shrink-0 text-xs text-slate-400" data-playlist-summary="">
            {countOf(shown.items.length, "track")} •{" "}
            {formatTime(playlistSeconds(shown.items, trackOf))}
          </span>
        </div>
      )}
      {chooserOpen && playlists.length > 0 && (
        <PlaylistChooser
          playlists={playlists}
          shownId={shown?.id ?? null}
          onChosen={() => onChooserOpen(false)}
        />
      )}
      <SortableRows
        rowIds={rowIds}
        renderRow={renderRow}
        onMove={onMove}
        onDropTracks={(ids) => usePlaylists.getState().addToPlaylist(targetPlaylist(shown), ids)}
        hint={hint}
      />
    </>
  );
}
