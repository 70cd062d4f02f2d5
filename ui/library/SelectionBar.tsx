// Shown while tracks are selected: their count and what can be done with all of them.

import { Button, DropdownMenu, MenuItem, MenuSeparator } from "../kit/controls";
import { Icons } from "../kit/icons";
import type { Playlist } from "../state/playlists";

export interface SelectionBarProps {
  count: number;
  playlists: Playlist[];
  onSelectAll: () => void;
  onClear: () => void;
  onNewPlaylist: () => void;
  onAddToPlaylist: (playlistId: string) => void;
  onDelete: () => void;
}

export function SelectionBar(props: SelectionBarProps) {
  return (
    <div className="flex shrink-0 items-center gap-2 border-b border-border bg-primary/5 px-4 py-2">
      <span className="text-sm font-medium text-slate-200">{props.count} selected</span>
      <div className="h-4 w-px bg-border" />
      <Button variant="secondary" size="sm" onClick={props.onSelectAll}>
        <Icons.Check size={12} />
        Select All
      </Button>
      <Button variant="ghost" size="sm" onClick={props.onClear}>
        <Icons.X size={12} />
        Clear
      </Button>
      <div className="flex-1" />
      <DropdownMenu
        trigger={() => (
          <Button variant="secondary" size="sm">
            <Icons.Plus size={12} />
            Add to Playlist
          </Button>
        )}
      >
        {() => (
          <>
            <MenuItem icon={<Icons.Plus size={14} />} onClick={props.onNewPlaylist}>
              Create New Playlist
            </MenuItem>
            {props.playlists.length > 0 && <MenuSeparator />}
            {props.playlists.map((playlist) => (
              <MenuItem key={playlist.id} onClick={() => props.onAddToPlaylist(playlist.id)}>
                {playlist.name}
              </MenuItem>
            ))}
          </>
        )}
      </DropdownMenu>
      <Button variant="danger" size="sm" onClick={props.onDelete}>
        <Icons.Trash size={12} />
        Delete
      </Button>
    </div>
  );
}
