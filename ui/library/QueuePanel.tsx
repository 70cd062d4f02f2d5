// The right-hand panel: the play queue or one playlist at a time, filled by drops from the
// library and by the add button, reordered by dragging, played from any row.

import {
  closestCenter,
  DndContext,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
} from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useMemo, useRef, useState, type DragEvent } from "react";
import { cn, countOf, formatTime } from "../lib/helpers";
import { loadAndPlay, musicPlayer, usePlayerStatus } from "../music";
import {
  moveEntry,
  playlistRowTexts,
  playlistSeconds,
  queueFromPlaylist,
  queueRowId,
  queueRowTexts,
  searchPlaylistItems,
} from "../music/queueRows";
import { readTrackIdsPayload, TRACK_IDS_TYPE } from "../music/trackDrag";
import { TextInput } from "../kit/controls";
import { useDialog } from "../kit/dialog";
import { Icons } from "../kit/icons";
import { useLibrary, type Track } from "../state/library";
import { usePlaylists, type Playlist } from "../state/playlists";
import { confirmDanger } from "../kit/confirmDanger";
import { NewPlaylistForm } from "./NewPlaylistForm";
import { PlaylistChooser } from "./PlaylistChooser";
import { QUEUE_ROW_HEIGHT, QueueRow } from "./QueueRow";
import { useWindowedRows } from "./useWindowedRows";
import { TransitionControl } from "./TransitionControl";

/** A row drag starts after this many pixels, so a plain click still plays. */
const DRAG_START_DISTANCE = 4;

/** The playlist that drops and the add button fill: the shown one, or a new one made active. */
function targetPlaylist(shown: Playlist | undefined): string {
  if (shown) return shown.id;
  const { createPlaylist, setActivePlaylist } = usePlaylists.getState();
  const id = createPlaylist("New Playlist");
  setActivePlaylist(id);
  return id;
}

function addTracksHere(trackIds: string[], shown: Playlist | undefined) {
  const state = usePlaylists.getState();
  if (state.panelMode === "queue") state.addToQueue(trackIds);
  else state.addToPlaylist(targetPlaylist(shown), trackIds);
}

function openNewPlaylistDialog() {
  const { show, close } = useDialog.getState();
  show({
    title: "New Playlist",
    description: "Enter a name for your playlist",
    content: (
      <NewPlaylistForm
        onCreate={(name) => {
          const { createPlaylist, setActivePlaylist } = usePlaylists.getState();
          setActivePlaylist(createPlaylist(name));
          close();
        }}
        onCancel={close}
      />
    ),
  });
}

function setLabel(track: Track | undefined, text: string) {
  if (!track) return;
  useLibrary.getState().updateTrack(track.id, { label: text === "" ? undefined : text });
}

const acceptsTracks = (event: DragEvent) => event.dataTransfer.types.includes(TRACK_IDS_TYPE);

// The list's padding and the gap between rows, in pixels (p-2 and gap-1).
const LIST_PADDING = 8;
const ROW_GAP = 4;

export function QueuePanel() {
  const playlists = usePlaylists((state) => state.playlists);
  const activePlaylistId = usePlaylists((state) => state.activePlaylistId);
  const panelMode = usePlaylists((state) => state.panelMode);
  const queue = usePlaylists((state) => state.queue);
  const queueIndex = usePlaylists((state) => state.queueIndex);
  const isPlaying = usePlaylists((state) => state.isPlaying);
  const tracks = useLibrary((state) => state.tracks);
  const selectedId = useLibrary((state) => state.selectedId);
  const loadedTrackId = usePlayerStatus((state) => state.track?.id ?? null);
  const [search, setSearch] = useState("");
  const [chooserOpen, setChooserOpen] = useState(false);
  // A click that ends a row drag is no click on the row.
  const dragging = useRef(false);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_START_DISTANCE } }),
  );

  const trackById = useMemo(() => new Map(tracks.map((track) => [track.id, track])), [tracks]);
  const trackOf = (id: string) => trackById.get(id);
  const shown = playlists.find((playlist) => playlist.id === activePlaylistId) ?? playlists[0];
  const inQueue = panelMode === "queue";
  const selectedTrack = selectedId ? trackById.get(selectedId) : undefined;

  const shownItems = useMemo(
    () => (shown ? searchPlaylistItems(shown.items, search, (id) => trackById.get(id)) : []),
    [shown, search, trackById],
  );
  const queueRowIds = useMemo(() => queue.map((id, p) => queueRowId(p, id)), [queue]);
  const scrollBox = useRef<HTMLDivElement>(null);
  const shownRows = useWindowedRows(
    scrollBox,
    inQueue ? queue.length : shownItems.length,
    QUEUE_ROW_HEIGHT + ROW_GAP,
    LIST_PADDING,
  );

  const playQueueRow = (position: number) => {
    if (dragging.current) return;
    const trackId = queue[position];
    if (trackId === undefined || !trackById.has(trackId)) return;
    usePlaylists.getState().setQueue(queue, position);
    void loadAndPlay(musicPlayer, trackId);
  };

  const playPlaylistRow = (itemId: string, trackId: string) => {
    if (dragging.current || !shown) return;
    const built = queueFromPlaylist(shown.items, itemId, (id) => trackById.has(id));
    if (!built) return;
    usePlaylists.getState().setQueue(built.queue, built.index);
    void loadAndPlay(musicPlayer, trackId);
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    setTimeout(() => (dragging.current = false), 0);
    if (!over || active.id === over.id) return;
    const state = usePlaylists.getState();
    if (inQueue) {
      const from = queueRowIds.indexOf(String(active.id));
      const to = queueRowIds.indexOf(String(over.id));
      if (from < 0 || to < 0) return;
      // The moved entries' old positions say where the current entry went, even for a track
      // that is queued twice.
      const positions = moveEntry(
        queue.map((_, p) => p),
        from,
        to,
      );
      state.setQueue(moveEntry(queue, from, to), positions.indexOf(queueIndex));
    } else if (shown) {
      const from = shown.items.findIndex((item) => item.id === active.id);
      const to = shown.items.findIndex((item) => item.id === over.id);
      if (from >= 0 && to >= 0) state.reorderPlaylist(shown.id, moveEntry(shown.items, from, to));
    }
  };

  const onDragOver = (event: DragEvent) => {
    if (!acceptsTracks(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onDrop = (event: DragEvent) => {
    if (!acceptsTracks(event)) return;
    event.preventDefault();
    const ids = readTrackIdsPayload(event.dataTransfer.getData(TRACK_IDS_TYPE));
    if (ids) addTracksHere(ids, shown);
  };

  const clearQueue = () => {
    if (queue.length === 0) return;
    confirmDanger({
      title: "Clear queue?",
      description: `All ${queue.length} entries leave the queue. The tracks stay in the library.`,
      confirmLabel: "Clear queue",
      onConfirm: () => usePlaylists.getState().clearQueue(),
    });
  };

  const { start, end } = shownRows;
  const rows = inQueue
    ? queue.slice(start, end).map((trackId, offset) => {
        const position = start + offset;
        const track = trackOf(trackId);
        const rowId = queueRowId(position, trackId);
        return (
          <QueueRow
            key={rowId}
            rowId={rowId}
            trackId={trackId}
            position={position + 1}
            {...queueRowTexts(track)}
            label={track?.label}
            durationSec={track?.durationSec}
            playing={position === queueIndex && isPlaying}
            onRemove={() => usePlaylists.getState().removeFromQueue(position)}
            onPlay={() => playQueueRow(position)}
            onLabelChange={(text) => setLabel(track, text)}
          />
        );
      })
    : shownItems.slice(start, end).map((item, offset) => {
        const index = start + offset;
        const track = trackOf(item.trackId);
        return (
          <QueueRow
            key={item.id}
            rowId={item.id}
            trackId={item.trackId}
            position={index + 1}
            {...playlistRowTexts(track)}
            label={track?.label}
            durationSec={track?.durationSec}
            playing={isPlaying && item.trackId === loadedTrackId}
            onRemove={() => shown && usePlaylists.getState().removeFromPlaylist(shown.id, item.id)}
            onPlay={() => playPlaylistRow(item.id, item.trackId)}
            onLabelChange={(text) => setLabel(track, text)}
          />
        );
      });

  const hint = inQueue
    ? "Drag tracks from Music Library to build the queue"
    : shown
      ? "Drag tracks from Music Library to add here"
      : "Drop tracks here to create a playlist";
  const isEmpty = inQueue ? queue.length === 0 : !shown || shown.items.length === 0;

  return (
    <div className="flex h-full flex-col" data-view="QueuePanel">
      <div className="flex shrink-0 items-center gap-2 border-b border-border px-3 py-2">
        <div className="flex rounded-md bg-bg-deeper p-0.5">
          {(["queue", "playlist"] as const).map((mode) => (
            <button
              key={mode}
              type="button"
              className={cn(
                "rounded px-2.5 py-1 text-[10px] font-bold tracking-wider uppercase",
                panelMode === mode ? "bg-primary text-white" : "text-slate-400 hover:text-white",
              )}
              onClick={() => usePlaylists.getState().setPanelMode(mode)}
            >
              {mode === "queue" ? "Queue" : "Playlists"}
            </button>
          ))}
        </div>
        <TransitionControl />
        <div className="flex-1" />
        {!inQueue && (
          <button
            type="button"
            title="New Playlist"
            className="flex h-7 w-7 items-center justify-center rounded-md text-slate-300 hover:bg-bg-elevated hover:text-white"
            onClick={openNewPlaylistDialog}
          >
            <Icons.FolderPlus size={15} />
          </button>
        )}
        <button
          type="button"
          title={inQueue ? "Queue selected track" : "Add selected track"}
          disabled={!selectedTrack}
          className="flex h-7 w-7 items-center justify-center rounded-md text-slate-300 hover:bg-bg-elevated hover:text-white disabled:opacity-40"
          onClick={() => selectedTrack && addTracksHere([selectedTrack.id], shown)}
        >
          <Icons.ListMusic size={15} />
        </button>
      </div>
      {!inQueue && shown && (
        <div className="flex h-12 shrink-0 items-center justify-between gap-2 border-b border-border px-3">
          <button
            type="button"
            data-playlist-toggle=""
            className="flex min-w-0 items-center gap-1 text-sm font-semibold text-slate-100"
            onClick={() => setChooserOpen(!chooserOpen)}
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
      {!inQueue && chooserOpen && playlists.length > 0 && (
        <PlaylistChooser
          playlists={playlists}
          shownId={shown?.id ?? null}
          onChosen={() => setChooserOpen(false)}
        />
      )}
      <div
        ref={scrollBox}
        className="min-h-0 flex-1 overflow-y-auto p-2"
        data-queue-content=""
        onDragOver={onDragOver}
        onDrop={onDrop}
      >
        {isEmpty ? (
          <p className="px-4 py-10 text-center text-xs text-slate-500">{hint}</p>
        ) : (
          <DndContext
            sensors={sensors}
            collisionDetection={closestCenter}
            onDragStart={() => (dragging.current = true)}
            onDragCancel={() => setTimeout(() => (dragging.current = false), 0)}
            onDragEnd={onDragEnd}
          >
            <SortableContext
              items={inQueue ? queueRowIds : shownItems.map((item) => item.id)}
              strategy={verticalListSortingStrategy}
            >
              <div
                className="flex flex-col gap-1"
                style={{ paddingTop: shownRows.padTop, paddingBottom: shownRows.padBottom }}
              >
                {rows}
              </div>
            </SortableContext>
          </DndContext>
        )}
      </div>
      <div className="flex shrink-0 items-center gap-2 border-t border-border p-2">
        <TextInput
          icon={<Icons.Search size={14} />}
          placeholder="Search playlist…"
          className="h-11"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <button
          type="button"
          title={inQueue ? "Clear queue" : "Playlist"}
          className="flex h-11 w-11 shrink-0 items-center justify-center rounded-md border border-border text-slate-300 hover:bg-bg-elevated hover:text-white"
          onClick={inQueue ? clearQueue : undefined}
        >
          {inQueue ? <Icons.Trash size={16} /> : <Icons.ListMusic size={16} />}
        </button>
      </div>
    </div>
  );
}
