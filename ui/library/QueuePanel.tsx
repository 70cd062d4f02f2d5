// The right-hand panel: the play queue or one playlist at a time, with the mode switch, the
// transition control and the add button above, and the playlist search below.

import { useState } from "react";
import { cn } from "../lib/helpers";
import { TextInput } from "../kit/controls";
import { useDialog } from "../kit/dialog";
import { Icons } from "../kit/icons";
import { useLibrary } from "../state/library";
import { usePlaylists } from "../state/playlists";
import { confirmDanger } from "../kit/confirmDanger";
import { NewPlaylistForm } from "./NewPlaylistForm";
import { PlaylistList } from "./PlaylistList";
import { QueueList } from "./QueueList";
import { targetPlaylist, useShownPlaylist } from "./shownPlaylist";
import { trackIndex } from "./trackIndex";
import { TransitionControl } from "./TransitionControl";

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

function clearQueue() {
  const { queue } = usePlaylists.getState();
  if (queue.length === 0) return;
  confirmDanger({
    title: "Clear queue?",
    description: `All ${queue.length} entries leave the queue. The tracks stay in the library.`,
    confirmLabel: "Clear queue",
    onConfirm: () => usePlaylists.getState().clearQueue(),
  });
}

/** The library's selected track, when it names one of the library. */
const useSelectedTrackId = () =>
  useLibrary((state) =>
    state.selectedId !== null && trackIndex(state.tracks).has(state.selectedId)
      ? state.selectedId
      : null,
  );

export function QueuePanel() {
  const panelMode = usePlaylists((state) => state.panelMode);
  const shown = useShownPlaylist();
  const selectedTrackId = useSelectedTrackId();
  const [search, setSearch] = useState("");
  const [chooserOpen, setChooserOpen] = useState(false);
  const inQueue = panelMode === "queue";

  const addSelectedTrack = () => {
    if (!selectedTrackId) return;
    if (inQueue) usePlaylists.getState().addToQueue([selectedTrackId]);
    else usePlaylists.getState().addToPlaylist(targetPlaylist(shown), [selectedTrackId]);
  };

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
          disabled={!selectedTrackId}
          className="flex h-7 w-7 items-center justify-center rounded-md text-slate-300 hover:bg-bg-elevated hover:text-white disabled:opacity-40"
          onClick={addSelectedTrack}
        >
          <Icons.ListMusic size={15} />
        </button>
      </div>
      {inQueue ? (
        <QueueList />
      ) : (
        <PlaylistList search={search} chooserOpen={chooserOpen} onChooserOpen={setChooserOpen} />
      )}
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
