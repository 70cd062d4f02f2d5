// The playlist the panel shows, and the one that drops and the add button fill.

import { usePlaylists, type Playlist } from "../state/playlists";

/** The active playlist, or the first one when none is active. */
export function useShownPlaylist(): Playlist | undefined {
  return usePlaylists(
    (state) =>
      state.playlists.find((playlist) => playlist.id === state.activePlaylistId) ??
      state.playlists[0],
  );
}

/** The shown playlist, or a new one made active when there is none. */
export function targetPlaylist(shown: Playlist | undefined): string {
  if (shown) return shown.id;
  const { createPlaylist, setActivePlaylist } = usePlaylists.getState();
  const id = createPlaylist("New Playlist");
  setActivePlaylist(id);
  return id;
}
