// Reads a ".zelvano" file into the scenes store: its record, with every packed clip copied into
// the app data folder. The file comes from outside, so it is read within a fixed bound and its
// pads may point only at their own packed clips, data: URLs or plain paths.

import JSZip from "jszip";
import { persistUserAudio } from "../bridge";
import { archiveEntryPath, classifyMediaReference } from "../lib/mediaReference";
import type { Pad } from "../state/padRecords";
import { useScenes, type SceneDraft } from "../state/scenes";
import { SCENE_JSON_ENTRY } from "./sceneArchiveFormat";
import { sceneFromFile } from "./sceneFileRecord";
import { newSceneId } from "./sceneId";

/**
 * The most one import expands out of an archive: "scene.json" plus every clip it copies, a clip
 * counted once per pad that refers to it (1 GiB). Counted as the bytes come out, so an entry
 * whose header understates its size cannot get past it.
 */
export const MAX_EXPANDED_BYTES = 1024 ** 3;

/** A scene file: a file whose bytes are read, or the bytes themselves. */
export type SceneFileInput = Blob | Uint8Array | ArrayBuffer;

// The ZIP library streams an entry's content, but its type declarations leave that out.
type StreamingEntry = JSZip.JSZipObject & {
  internalStream(type: "uint8array"): JSZip.JSZipStreamHelper<Uint8Array<ArrayBuffer>>;
};

class ExpansionBudget {
  private left: number;

  constructor(private readonly limit: number) {
    this.left = limit;
  }

  take(bytes: number): void {
    this.left -= bytes;
    if (this.left < 0) throw new Error(`The archive expands past ${this.limit} bytes`);
  }
}

/** An entry's content in the pieces it came out in, charged to the budget as it comes. */
function readEntry(
  entry: JSZip.JSZipObject,
  budget: ExpansionBudget,
): Promise<Uint8Array<ArrayBuffer>[]> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array<ArrayBuffer>[] = [];
    let failed = false;
    const stream = (entry as StreamingEntry).internalStream("uint8array");
    stream
      .on("data", (chunk) => {
        if (failed) return;
        try {
          budget.take(chunk.length);
          chunks.push(chunk);
        } catch (error) {
          failed = true;
          stream.pause();
          reject(error);
        }
      })
      .on("error", reject)
      .on("end", () => resolve(chunks))
      .resume();
  });
}

/**
 * Where an imported pad's audio comes from: its packed clip copied through `persistUserAudio`,
 * or nothing when the entry is missing. A foreign asset URL or web address is dropped the same
 * way: a file must not make this app read a local file of its choosing (and pack it into the next
 * export) nor fetch remote addresses. data: URLs and plain paths stay.
 */
async function unpackPadAudio(zip: JSZip, pad: Pad, budget: ExpansionBudget): Promise<void> {
  const source = pad.source;
  if (source.kind !== "user") return;
  const reference: unknown = source.dataUrl;
  if (typeof reference !== "string") {
    source.dataUrl = "";
    return;
  }
  switch (classifyMediaReference(reference)) {
    case "archive-entry": {
      const entryName = archiveEntryPath(reference)!;
      const entry = zip.file(entryName);
      source.dataUrl = entry
        ? await persistUserAudio(new File(await readEntry(entry, budget), entryName))
        : "";
      return;
    }
    case "asset-url":
    case "web":
      source.dataUrl = "";
      return;
  }
}

/**
 * The scene record of an archive, its clips already copied; null when the archive has no
 * "scene.json" at its root. Throws when the bytes are no archive, the record is malformed or
 * the archive expands past `limit`.
 */
export async function readSceneArchive(
  input: SceneFileInput,
  limit = MAX_EXPANDED_BYTES,
): Promise<SceneDraft | null> {
  const bytes = input instanceof Blob ? new Uint8Array(await input.arrayBuffer()) : input;
  // Entry names come back with "." segments dropped and ".." resolved.
  const zip = await JSZip.loadAsync(bytes);
  const sceneEntry = zip.file(SCENE_JSON_ENTRY);
  if (sceneEntry === null) return null;
  const budget = new ExpansionBudget(limit);
  const text = await new Blob(await readEntry(sceneEntry, budget)).text();
  const scene = sceneFromFile(JSON.parse(text));
  for (const pads of [scene.pads, ...(scene.banks ?? [])]) {
    for (const pad of pads) await unpackPadAudio(zip, pad, budget);
  }
  return scene;
}

/**
 * Adds the scene of a scene file to the store under a new id: named as in the file and made the
 * active scene with `keepName`, else named with " (Imported)" appended. True when a scene was
 * created; never throws.
 */
export async function importZelvanoFileToStore(
  input: SceneFileInput,
  keepName = false,
): Promise<boolean> {
  try {
    const scene = await readSceneArchive(input);
    if (scene === null) return false;
    const { createScene, setActiveScene } = useScenes.getState();
    const id = createScene({
      ...scene,
      id: newSceneId(),
      name: keepName ? scene.name : `${scene.name} (Imported)`,
    });
    if (keepName) setActiveScene(id);
    return true;
  } catch (error) {
    console.error(error);
    return false;
  }
}
