// The list of playlists under the playlist bar: choose one, rename it, or delete it.

import { useRef, useState } from "react";
import { cn, countOf } from "../lib/helpers";
import { Icons } from "../kit/icons";
import { usePlaylists, type Playlist } from "../state/playlists";
import { confirmDanger } from "../kit/confirmDanger";

export interface PlaylistChooserProps {
  playlists: Playlist[];
  shownId: string | null;
  onChosen: () => void;
}

function NameField({ playlist, onDone }: { playlist: Playlist; onDone: () => void }) {
  const [text, setText] = useState(playlist.name);
  // Escape ends the editing; a blur that follows it must not rename.
  const cancelled = useRef(false);
  const finish = () => {
    const name = text.trim();
    if (!cancelled.current && name !== "") {
      usePlaylists.getState().renamePlaylist(playlist.id, name);
    }
    onDone();
  };
  return (
    <input
      autoFocus
      aria-label="Playlist name"
      className="h-8 w-full rounded border border-primary/60 bg-bg-surface px-2 text-sm text-slate-100 outline-none"
      value={text}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Enter") event.currentTarget.blur();
        if (event.key === "Escape") {
          cancelled.current = true;
          onDone();
        }
      }}
      onBlur={finish}
    />
  );
}

export function PlaylistChooser({ playlists, shownId, onChosen }: PlaylistChooserProps) {
  const [editingId, setEditingId] = useState<string | null>(null);
  const { setActivePlaylist, deletePlaylist } = usePlaylists.getState();
  return (
    <div className="max-h-48 shrink-0 overflow-y-auto border-b border-border bg-bg-deeper/60 py-1">
      {playlists.map((playlist) => (
        <div
          key={playlist.id}
          data-playlist-line={playlist.name}
          className={cn(
            "flex items-center gap-1 px-2 py-0.5",
            playlist.id === shownId && "bg-primary/10",
          )}
        >
          {editingId === playlist.id ? (
            <NameField playlist={playlist} onDone={() => setEditingId(null)} />
          ) : (
            <>
              <button
                type="button"
                className="flex min-w-0 flex-1 items-center justify-between gap-2 rounded px-2 py-1 text-left text-sm text-slate-200 hover:bg-white/5"
                onClick={() => {
                  setActivePlaylist(playlist.id);
                  onChosen();
                }}
              >
                <span className="truncate">{playlist.name}</span>
                <span className="shrink-0 text-xs text-slate-500">
                  {countOf(playlist.items.length, "track")}
                </span>
              </button>
              <button
                type="button"
                title="Rename Playlist"
                className="flex h-7 w-7 items-center justify-center rounded text-slate-400 hover:text-white"
                onClick={() => setEditingId(playlist.id)}
              >
                <Icons.Edit size={13} />
              </button>
              <button
                type="button"
                title="Delete Playlist"
                className="flex h-7 w-7 items-center justify-center rounded text-slate-400 hover:text-danger"
                onClick={() =>
                  confirmDanger({
                    title: "Delete playlist?",
                    description: `"${playlist.name}" and its ${playlist.items.length} entries will be removed. The tracks stay in the library.`,
                    confirmLabel: "Delete Playlist",
                    onConfirm: () => deletePlaylist(playlist.id),
                  })
                }
              >
                <Icons.Trash size={13} />
              </button>
            </>
          )}
        </div>
      ))}
    </div>
  );
}
