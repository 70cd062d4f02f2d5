// The three ways a scene file reaches the reader: the scenes view's import button, files dropped
// on the scenes view, and the built-in default scene at start-up.

import { isHostRuntime } from "../bridge";
import { dialog, fs } from "../runtime";
import { useSettings } from "../state/settings";
import { removeUnfinishedImports } from "./clipCopies";
import { SCENE_FILE_FILTERS } from "./sceneArchiveFormat";
import { importZelvanoFileToStore } from "./sceneArchiveImport";

const invalidSceneFileMessage = "Invalid .zelvano file: failed to import.";
/** Served with the page's own assets. */
const defaultSceneUrl = "/default_scene.zelvano";
const defaultSceneFileName = "default_scene.zelvano";
const sceneFileSuffix = ".zelvano";

/** A drop import under way: `done` of `total` scene files; all zero when none runs. */
export interface SceneImportProgress {
  importing: boolean;
  done: number;
  total: number;
}

/** The import button: one file from the open dialog; a file that does not import gets a message box. */
export async function importSceneArchive(): Promise<void> {
  let bytes: Uint8Array;
  try {
    const path = await dialog.open({ multiple: false, filters: SCENE_FILE_FILTERS });
    if (typeof path !== "string") return;
    bytes = await fs.readFile(path);
  } catch (error) {
    console.error("Import failed:", error);
    return;
  }
  if (!(await importZelvanoFileToStore(bytes, false))) {
    // The host shows this without waiting for the user to close it.
    window.alert(invalidSceneFileMessage);
  }
}

/** What a drop import did: scene files imported, and the names of those that did not import. */
export interface DropImportOutcome {
  imported: number;
  failed: string[];
}

/**
 * Imports the dropped files whose names end in ".zelvano" (in this case exactly), one after the
 * other in drop order; other files are ignored and a file that does not import is skipped, its
 * name kept for the outcome. `onProgress` hears the count before the first import and after each.
 */
export async function importDroppedScenes(
  files: Iterable<File>,
  onProgress: (progress: SceneImportProgress) => void = () => {},
): Promise<DropImportOutcome> {
  const outcome: DropImportOutcome = { imported: 0, failed: [] };
  const sceneFiles = [...files].filter((file) => file.name.endsWith(sceneFileSuffix));
  if (sceneFiles.length === 0) return outcome;
  const total = sceneFiles.length;
  onProgress({ importing: true, done: 0, total });
  try {
    for (const [index, file] of sceneFiles.entries()) {
      if (await importZelvanoFileToStore(file, false)) outcome.imported++;
      else outcome.failed.push(file.name);
      onProgress({ importing: true, done: index + 1, total });
    }
  } finally {
    onProgress({ importing: false, done: 0, total: 0 });
  }
  return outcome;
}

let defaultSceneImport: Promise<void> | null = null;

/**
 * Imports the built-in default scene, named as it is and made active, until one import has
 * succeeded with every clip copied; a start that finds `hasLoadedDefaultScene` set fetches
 * nothing. First removes what an import cut short by a quit left behind. A call while one
 * runs joins it, so a remounted page root cannot import the scene twice.
 */
export function importDefaultScene(): Promise<void> {
  defaultSceneImport ??= loadDefaultScene().finally(() => (defaultSceneImport = null));
  return defaultSceneImport;
}

async function loadDefaultScene(): Promise<void> {
  // Runs at every start, before this page imports anything.
  await removeUnfinishedImports();
  if (useSettings.getState().hasLoadedDefaultScene) return;
  // Outside the host the clips could live only as long as the page: the scene would be stored
  // with references that die with it, and never imported again.
  if (!isHostRuntime) return;
  let file: File;
  try {
    const response = await fetch(defaultSceneUrl);
    // The flag stays unset, so the next start tries again.
    if (!response.ok) return;
    file = new File([await response.arrayBuffer()], defaultSceneFileName);
  } catch (error) {
    console.error("Failed to load default scene:", error);
    return;
  }
  if (await importZelvanoFileToStore(file, true)) {
    useSettings.getState().set("hasLoadedDefaultScene", true);
  }
}
