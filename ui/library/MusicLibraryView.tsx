// The music library: the tracks of the library store as a table or a grid, filtered by the
// search and a category, with a multiple selection, imports, menus and play.

import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ChangeEvent,
  type DragEvent,
  type MouseEvent,
} from "react";
import { isHostRuntime } from "../bridge";
import { loadAndPlay, musicPlayer } from "../music";
import { ALL_CATEGORY, categoryList, filterTracks } from "../music/libraryList";
import {
  clickSelection,
  draggedTrackIds,
  emptySelection,
  hiddenSelectedIds,
  type LibrarySelection,
} from "../music/librarySelection";
import { TRACK_IDS_TYPE, trackIdsPayload } from "../music/trackDrag";
import { useLibrary, type Track } from "../state/library";
import { usePlaylists } from "../state/playlists";
import { confirmDanger } from "../kit/confirmDanger";
import { LibraryHeader, type LibraryMode } from "./LibraryHeader";
import { LibraryEmpty, TrackGrid, TrackTable } from "./LibraryLists";
import { ImportProgressLine } from "./ImportProgressLine";
import { SelectionBar } from "./SelectionBar";
import { TrackMenu, type OpenTrackMenu, type TrackActions } from "./TrackMenu";
import type { TrackItemHandlers } from "./TrackRow";
import { useLibraryImports } from "./useLibraryImports";

const trackIdsOf = (tracks: readonly Track[]) => tracks.map((track) => track.id);

const playTrack = (track: Track) => void loadAndPlay(musicPlayer, track.id);

/** The files of a page chooser; the chooser is emptied so the same file can be chosen again. */
function takeChosenFiles(event: ChangeEvent<HTMLInputElement>): File[] {
  const files = [...(event.target.files ?? [])];
  event.target.value = "";
  return files;
}

const trackActions: TrackActions = {
  play: playTrack,
  addToQueue: (track) => usePlaylists.getState().addToQueue([track.id]),
  newPlaylistWith: (track) => {
    const { createPlaylist, addToPlaylist } = usePlaylists.getState();
    addToPlaylist(createPlaylist(track.title), [track.id]);
  },
  addToPlaylist: (track, playlistId) =>
    usePlaylists.getState().addToPlaylist(playlistId, [track.id]),
  remove: (track) => useLibrary.getState().removeTracks([track.id]),
};

export function MusicLibraryView() {
  const tracks = useLibrary((state) => state.tracks);
  const search = useLibrary((state) => state.search);
  const playlists = usePlaylists((state) => state.playlists);
  const [mode, setMode] = useState<LibraryMode>("list");
  const [category, setCategory] = useState(ALL_CATEGORY);
  const [selection, setSelection] = useState<LibrarySelection>(emptySelection);
  const [menu, setMenu] = useState<OpenTrackMenu | null>(null);
  const imports = useLibraryImports();
  const fileChooser = useRef<HTMLInputElement>(null);
  const folderChooser = useRef<HTMLInputElement>(null);
  const listArea = useRef<HTMLDivElement>(null);
  // Filtering looks through texts lower-cased once per tracks array and draws only the rows in
  // view, so the list follows each keystroke in the same frame.
  const shown = useMemo(() => filterTracks(tracks, search, category), [tracks, search, category]);
  const categories = useMemo(() => categoryList(tracks), [tracks]);
  const selectedIds = useMemo(() => new Set(selection.ids), [selection]);

  // Handlers stay the same objects, so a row redraws only when its own props change.
  const latest = useRef({ selection, shown });
  useEffect(() => {
    latest.current = { selection, shown };
  });

  const handlers = useMemo<TrackItemHandlers>(() => {
    const select = (track: Track, event: MouseEvent) => {
      const outcome = clickSelection(
        latest.current.selection,
        track.id,
        { toggle: event.ctrlKey || event.metaKey, range: event.shiftKey },
        // Worked out per click, not per keystroke: a search over thousands of tracks makes
        // no second list of them.
        trackIdsOf(latest.current.shown),
      );
      setSelection(outcome.selection);
      if (outcome.storeSelect) useLibrary.getState().select(outcome.storeSelect);
    };
    return {
      onSelect: select,
      onPlay: playTrack,
      onMenu: (track, event, kind) => {
        event.preventDefault();
        if (!event.ctrlKey && !event.metaKey) select(track, event);
        setMenu({ trackId: track.id, x: event.clientX, y: event.clientY, kind });
      },
      onDragStart: (track: Track, event: DragEvent) => {
        const ids = draggedTrackIds(latest.current.selection, track.id);
        event.dataTransfer.setData(TRACK_IDS_TYPE, trackIdsPayload(ids));
        event.dataTransfer.effectAllowed = "copy";
      },
    };
  }, []);

  const clearSelection = () => setSelection(emptySelection);
  const addSelectionTo = (playlistId: string) => {
    usePlaylists.getState().addToPlaylist(playlistId, selection.ids);
    clearSelection();
  };
  const deleteSelection = () => {
    const ids = selection.ids;
    const remove = () => {
      useLibrary.getState().removeTracks(ids);
      clearSelection();
    };
    const hidden = hiddenSelectedIds(selection, new Set(trackIdsOf(shown))).length;
    if (hidden === 0) {
      remove();
      return;
    }
    confirmDanger({
      title: "Delete selected tracks?",
      description: `${ids.length} selected track${ids.length === 1 ? "" : "s"} will leave the library; ${hidden} of them ${hidden === 1 ? "is" : "are"} hidden by the current search or category.`,
      confirmLabel: "Delete",
      onConfirm: remove,
    });
  };

  // The header keeps its props from keystroke to keystroke, so typing does not redraw it.
  const toggleMode = useCallback(
    () => setMode((current) => (current === "list" ? "grid" : "list")),
    [],
  );
  const { importViaHostFiles, importViaHostFolder } = imports;
  const chooseFiles = useCallback(
    () => (isHostRuntime ? void importViaHostFiles() : fileChooser.current?.click()),
    [importViaHostFiles],
  );
  const chooseFolder = useCallback(
    () => (isHostRuntime ? void importViaHostFolder() : folderChooser.current?.click()),
    [importViaHostFolder],
  );

  const onDragOver = useCallback((event: DragEvent) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  }, []);
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    void imports.importFiles([...event.dataTransfer.files]);
  };

  const menuTrack = menu ? tracks.find((track) => track.id === menu.trackId) : undefined;

  return (
    <div className="flex h-full min-h-0 flex-col" data-view="MusicLibraryView">
      <LibraryHeader
        mode={mode}
        onToggleMode={toggleMode}
        categories={categories}
        category={category}
        onCategory={setCategory}
        onFiles={chooseFiles}
        onFolder={chooseFolder}
      />
      <input
        ref={fileChooser}
        type="file"
        multiple
        accept="audio/*"
        hidden
        data-chooser="files"
        onChange={(event) => void imports.importFiles(takeChosenFiles(event))}
      />
      <input
        ref={folderChooser}
        type="file"
        multiple
        accept="audio/*"
        hidden
        data-chooser="folder"
        {...{ webkitdirectory: "" }}
        onChange={(event) => void imports.importFiles(takeChosenFiles(event))}
      />
      {selection.ids.length > 0 && (
        <SelectionBar
          count={selection.ids.length}
          playlists={playlists}
          onSelectAll={() => setSelection({ ids: trackIdsOf(shown), anchor: selection.anchor })}
          onClear={clearSelection}
          onNewPlaylist={() =>
            addSelectionTo(usePlaylists.getState().createPlaylist("New Playlist"))
          }
          onAddToPlaylist={addSelectionTo}
          onDelete={deleteSelection}
        />
      )}
      {imports.progress.total > 0 && <ImportProgressLine progress={imports.progress} />}
      {/* Its own layer: scrolling moves the drawn rows instead of painting the page again. */}
      <div
        ref={listArea}
        className="min-h-0 flex-1 overflow-y-auto will-change-transform"
        data-library-list=""
        onDragOver={onDragOver}
        onDrop={onDrop}
      >
        {shown.length === 0 ? (
          <LibraryEmpty searching={search !== ""} onChoose={() => fileChooser.current?.click()} />
        ) : mode === "list" ? (
          <TrackTable
            tracks={shown}
            selectedIds={selectedIds}
            handlers={handlers}
            scrollBox={listArea}
          />
        ) : (
          <TrackGrid
            tracks={shown}
            selectedIds={selectedIds}
            handlers={handlers}
            scrollBox={listArea}
          />
        )}
      </div>
      {menu && menuTrack && (
        <TrackMenu
          menu={menu}
          track={menuTrack}
          playlists={playlists}
          actions={trackActions}
          onClose={() => setMenu(null)}
        />
      )}
    </div>
  );
}
