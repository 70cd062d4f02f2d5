// Every store, imported in the order the stores are created: each reads its stored document
// as it is created, before the storage reset and the first render.

export { useLibrary } from "./library";
export { usePads } from "./pads";
export { usePlaylists } from "./playlists";
export { useScenes } from "./scenes";
export { useCues } from "./cues";
export { useShortcuts } from "./shortcuts";
export { useMidi } from "./midi";
export { useSettings } from "./settings";
export { useView } from "./view";
export { useLayout } from "./layout";
export { onStorageFull, resetStorageOnce } from "./persistence";
