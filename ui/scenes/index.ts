// Scene files: export, import (button, drops, the built-in default scene) and scene ids.

export { exportSceneArchive } from "./sceneArchiveExport";
export type { SceneExportOutcome } from "./sceneArchiveExport";
export { importZelvanoFileToStore } from "./sceneArchiveImport";
export type { SceneFileInput } from "./sceneArchiveImport";
export { newSceneId } from "./sceneId";
export { importDefaultScene, importDroppedScenes, importSceneArchive } from "./sceneImports";
export type { DropImportOutcome } from "./sceneImports";
export type { SceneImportProgress } from "./sceneImports";
