// The right-click menu of a library row or card; it acts on that one track, never on the
// selection.

import { MenuItem, MenuSeparator } from "../kit/controls";
import { Icons } from "../kit/icons";
import type { Playlist } from "../state/playlists";
import type { Track } from "../state/library";
import { MenuHeading, PointerMenu } from "./PointerMenu";

export interface TrackActions {
  play: (track: Track) => void;
  addToQueue: (track: Track) => void;
  newPlaylistWith: (track: Track) => void;
  addToPlaylist: (track: Track, playlistId: string) => void;
  remove: (track: Track) => void;
}

export interface OpenTrackMenu {
  trackId: string;
  x: number;
  y: number;
  /** A card's menu offers only Play and Add to Queue. */
  kind: "row" | "card";
}

export interface TrackMenuProps {
  menu: OpenTrackMenu;
  track: Track;
  playlists: Playlist[];
  actions: TrackActions;
  onClose: () => void;
}

export function TrackMenu({ menu, track, playlists, actions, onClose }: TrackMenuProps) {
  const isRow = menu.kind === "row";
  return (
    <PointerMenu x={menu.x} y={menu.y} onClose={onClose}>
      <MenuItem icon={<Icons.Play size={14} />} onClick={() => actions.play(track)}>
        Play
      </MenuItem>
      <MenuItem icon={<Icons.ListMusic size={14} />} onClick={() => actions.addToQueue(track)}>
        Add to Queue
      </MenuItem>
      {isRow && (
        <>
          <MenuSeparator />
          <MenuItem icon={<Icons.Plus size={14} />} onClick={() => actions.newPlaylistWith(track)}>
            New Playlist with this Track
          </MenuItem>
          {playlists.length > 0 && (
            <>
              <MenuSeparator />
              <MenuHeading>Add to Playlist</MenuHeading>
              {playlists.map((playlist) => (
                <MenuItem
                  key={playlist.id}
                  onClick={() => actions.addToPlaylist(track, playlist.id)}
                >
                  {playlist.name}
                </MenuItem>
              ))}
            </>
          )}
          <MenuSeparator />
          <MenuItem danger icon={<Icons.Trash size={14} />} onClick={() => actions.remove(track)}>
            Remove
          </MenuItem>
        </>
      )}
    </PointerMenu>
  );
}
