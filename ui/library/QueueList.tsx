// The play queue's rows: played from any row, reordered by dragging, filled by drops.

import { useMemo } from "react";
import { loadAndPlay, musicPlayer } from "../music";
import { moveEntry, queueRowId, queueRowTexts } from "../music/queueRows";
import { useLibrary } from "../state/library";
import { usePlaylists } from "../state/playlists";
import { QueueRow, useQueueRowActions } from "./QueueRow";
import { setLabel } from "./rowLabel";
import { SortableRows } from "./SortableRows";
import { trackIndex } from "./trackIndex";

export function QueueList() {
  const queue = usePlaylists((state) => state.queue);
  const queueIndex = usePlaylists((state) => state.queueIndex);
  const isPlaying = usePlaylists((state) => state.isPlaying);
  const tracks = useLibrary((state) => state.tracks);
  const trackById = trackIndex(tracks);
  const rowIds = useMemo(() => queue.map((id, p) => queueRowId(p, id)), [queue]);

  const playRow = (position: number) => {
    const trackId = queue[position];
    if (trackId === undefined || !trackById.has(trackId)) return;
    usePlaylists.getState().setQueue(queue, position);
    void loadAndPlay(musicPlayer, trackId);
  };

  const onMove = (fromId: string, toId: string) => {
    const from = rowIds.indexOf(fromId);
    const to = rowIds.indexOf(toId);
    if (from < 0 || to < 0) return;
    // The moved entries' old positions say where the current entry went, even for a track
    // that is queued twice.
    const positions = moveEntry(
      queue.map((_, p) => p),
      from,
      to,
    );
    usePlaylists.getState().setQueue(moveEntry(queue, from, to), positions.indexOf(queueIndex));
  };

  const actions = useQueueRowActions({
    onPlay: playRow,
    onRemove: (position) => usePlaylists.getState().removeFromQueue(position),
    onLabelChange: (trackId, text) => setLabel(trackById.get(trackId), text),
  });

  const renderRow = (position: number) => {
    const trackId = queue[position]!;
    const track = trackById.get(trackId);
    return (
      <QueueRow
        rowId={rowIds[position]!}
        trackId={trackId}
        position={position + 1}
        {...queueRowTexts(track)}
        label={track?.label}
        durationSec={track?.durationSec}
        playing={position === queueIndex && isPlaying}
        actions={actions}
      />
    );
  };

  return (
    <SortableRows
      rowIds={rowIds}
      renderRow={renderRow}
      onMove={onMove}
      onDropTracks={(ids) => usePlaylists.getState().addToQueue(ids)}
      hint={queue.length === 0 ? "Drag tracks from Music Library to build the queue" : null}
    />
  );
}
