// Test-only module: the scene-file operations with the stores and bridge they work on, in one
// bundle so they share one copy of each store, for importing into the real host's page.
export * from "../../ui/scenes";
export { persistUserAudio } from "../../ui/bridge";
export { useScenes } from "../../ui/state/scenes";
export { useSettings } from "../../ui/state/settings";
export { removeUnfinishedImports, startClipCopies } from "../../ui/scenes/clipCopies";
