// Reads a ".zelvano" file into the scenes store: its record, with every packed clip copied into
// the app data folder. The file comes from outside, so it is read within fixed bounds (bytes,
// entries, pads, banks, nesting) and its pads may point only at their own packed clips, data:
// URLs or plain absolute paths. An import either adds its scene with every copy in place, or
// adds nothing and removes the copies it made.

import JSZip from "jszip";
import { archiveEntryPath, classifyMediaReference } from "../lib/mediaReference";
import { PAD_BANK_SIZE, type Pad } from "../state/padRecords";
import { changeStored } from "../state/persistence";
import { scenesStorageKey, useScenes, type SceneDraft } from "../state/scenes";
import { COPIES_IN_FLIGHT, startClipCopies, type ClipCopies } from "./clipCopies";
import { mapConcurrently } from "./concurrency";
import { keepsForeignReference } from "./importedReference";
import { SCENE_JSON_ENTRY } from "./sceneArchiveFormat";
import { sceneFromFile } from "./sceneFileRecord";
import { newSceneId } from "./sceneId";

/**
 * The most one import expands out of an archive: "scene.json" plus every clip it copies, each
 * entry counted once (1 GiB). Counted as the bytes come out, so an entry whose header
 * understates its size cannot get past it.
 */
export const MAX_EXPANDED_BYTES = 1024 ** 3;
/** Banks a scene file may hold: far above any real show, far below what would stall the page. */
export const MAX_SCENE_BANKS = 256;
/**
 * Pads a scene file may hold in `pads` and all its banks together: 16 for each bank the file
 * may hold and its `pads`. A bank itself may hold any number of them.
 */
export const MAX_SCENE_PADS = PAD_BANK_SIZE * (MAX_SCENE_BANKS + 1);
/** A clip per pad, "scene.json", and room for folder entries other ZIP tools add. */
const maxArchiveEntries = MAX_SCENE_PADS + 64;
/** A scene record nests about six levels; far deeper is no scene and could exhaust the stack. */
const maxJsonNesting = 64;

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

/** Throws when the JSON text nests deeper than `limit` lists and records. */
export function checkNesting(text: string, limit = maxJsonNesting): void {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5c)
        i++; // backslash: skip the escaped character
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      inString = true;
    } else if (c === 0x7b || c === 0x5b) {
      if (++depth > limit) throw new Error(`scene.json nests deeper than ${limit} levels`);
    } else if (c === 0x7d || c === 0x5d) {
      depth--;
    }
  }
}

function checkCounts(scene: SceneDraft): void {
  const banks = scene.banks ?? [];
  if (banks.length > MAX_SCENE_BANKS) {
    throw new Error(`The scene has ${banks.length} banks; at most ${MAX_SCENE_BANKS} are read`);
  }
  const pads = [scene.pads, ...banks].reduce((count, bank) => count + bank.length, 0);
  if (pads > MAX_SCENE_PADS) {
    throw new Error(`The scene has ${pads} pads; at most ${MAX_SCENE_PADS} are read`);
  }
}

/** The reference each imported pad ends with, for one archive. */
class PadAudio {
  /** Packed entries to copy, each once however many pads name it, in first-use order. */
  private readonly entries = new Map<string, JSZip.JSZipObject>();
  private readonly pads: Array<{ pad: Pad; entryName: string }> = [];

  constructor(private readonly zip: JSZip) {}

  /** Keeps a pad's reference, blanks it, or notes its packed entry for copying. */
  plan(pad: Pad): void {
    const source = pad.source;
    if (source.kind !== "user") return;
    const reference: unknown = source.dataUrl;
    if (typeof reference !== "string" || classifyMediaReference(reference) !== "archive-entry") {
      if (typeof reference !== "string" || !keepsForeignReference(reference)) source.dataUrl = "";
      return;
    }
    const entryName = archiveEntryPath(reference)!;
    const entry = this.zip.file(entryName);
    if (entry === null) {
      source.dataUrl = "";
      return;
    }
    this.entries.set(entryName, entry);
    this.pads.push({ pad, entryName });
  }

  /** Copies every planned entry, a few at once, and points the pads at their copies. */
  async copy(copies: ClipCopies, budget: ExpansionBudget): Promise<void> {
    const names = [...this.entries.keys()];
    await copies.plan(names);
    const references = await mapConcurrently(names, COPIES_IN_FLIGHT, async (name) =>
      copies.copy(name, await readEntry(this.entries.get(name)!, budget)),
    );
    const byEntry = new Map(names.map((name, index) => [name, references[index]!]));
    for (const { pad, entryName } of this.pads) {
      if (pad.source.kind === "user") pad.source.dataUrl = byEntry.get(entryName)!;
    }
  }
}

/**
 * The scene record of an archive, its clips copied through `copies` (not yet kept); null
 * when the archive has no "scene.json" at its root. Throws when the bytes are no archive, the
 * record is malformed or too large, or the archive expands past `limit`.
 */
export async function readSceneArchive(
  input: SceneFileInput,
  limit = MAX_EXPANDED_BYTES,
  copies: ClipCopies = startClipCopies(),
): Promise<SceneDraft | null> {
  const bytes = input instanceof Blob ? new Uint8Array(await input.arrayBuffer()) : input;
  // Entry names come back with "." segments dropped and ".." resolved.
  const zip = await JSZip.loadAsync(bytes);
  const entryCount = Object.keys(zip.files).length;
  if (entryCount > maxArchiveEntries) {
    throw new Error(`The archive has ${entryCount} entries; at most ${maxArchiveEntries}`);
  }
  const sceneEntry = zip.file(SCENE_JSON_ENTRY);
  if (sceneEntry === null) return null;
  const budget = new ExpansionBudget(limit);
  const text = await new Blob(await readEntry(sceneEntry, budget)).text();
  checkNesting(text);
  const scene = sceneFromFile(JSON.parse(text));
  checkCounts(scene);
  const audio = new PadAudio(zip);
  for (const pads of [scene.pads, ...(scene.banks ?? [])]) {
    for (const pad of pads) audio.plan(pad);
  }
  await audio.copy(copies, budget);
  return scene;
}

/**
 * Creates the scene (and makes it active with `keepName`); when its document does not fit in
 * storage, or cannot be written at all, the scenes store is put back as it was, so the failed
 * scene neither lingers in memory nor makes every later write of the store fail.
 */
function addToStore(scene: SceneDraft, keepName: boolean): void {
  const before = useScenes.getState();
  const restore = () =>
    useScenes.setState({ scenes: before.scenes, activeSceneId: before.activeSceneId });
  let stored: boolean;
  try {
    stored = changeStored(scenesStorageKey, () => {
      const { createScene, setActiveScene } = useScenes.getState();
      const id = createScene({
        ...scene,
        id: newSceneId(),
        name: keepName ? scene.name : `${scene.name} (Imported)`,
      });
      if (keepName) setActiveScene(id);
    });
  } catch (error) {
    restore();
    throw error;
  }
  if (!stored) {
    restore();
    throw new Error("The scene does not fit in storage");
  }
}

/**
 * Adds the scene of a scene file to the store under a new id: named as in the file and made the
 * active scene with `keepName`, else named with " (Imported)" appended. True when a scene was
 * created; never throws. When it gives false, no copy of its clips is left.
 */
export async function importZelvanoFileToStore(
  input: SceneFileInput,
  keepName = false,
): Promise<boolean> {
  const copies = startClipCopies();
  try {
    const scene = await readSceneArchive(input, MAX_EXPANDED_BYTES, copies);
    if (scene === null) {
      await copies.discard();
      return false;
    }
    addToStore(scene, keepName);
    await copies.keep();
    return true;
  } catch (error) {
    console.error(error);
    await copies.discard();
    return false;
  }
}
