// Test-only module: the page's own music player and controller with the stores they drive,
// from one build so that they share their store instances.
export { loadAndPlay, musicPlayer, startPlayerController, usePlayerStatus } from "../../ui/music";
export { useCues } from "../../ui/state/cues";
export { useLibrary } from "../../ui/state/library";
export { usePlaylists } from "../../ui/state/playlists";
export { useSettings } from "../../ui/state/settings";
