// The copies one scene import makes of its packed clips. Inside the host they go straight into
// user_media under names chosen up front, and those names are first written to a small note of
// the import under way. A failed import removes its copies and its note; an import cut short by
// a quit leaves its note, and the next start removes the copies it names (unless a stored scene
// already refers to them: the import had finished, only its note was left). While its import
// runs, the page holds a lock named after the note, so the start of another page of the same
// browser (a second serve-mode tab) leaves that import's copies alone; the browser lets go of
// the lock when the page goes, however it goes.

import { isHostRuntime, persistUserAudio, userMediaFileName, userMediaFolder } from "../bridge";
import { convertFileSrc, fs, path } from "../runtime";
import { useScenes } from "../state/scenes";
import { mapConcurrently } from "./concurrency";

/** Notes of imports under way: a leading dot keeps them out of sight. */
const notePrefix = ".importing-";
const noteSuffix = ".json";
/** Copies written at once: each waits mostly for its flush, so a few overlap well. */
export const COPIES_IN_FLIGHT = 4;

/** Notes of imports still running in this page: not leftovers of a quit. */
const liveNotes = new Set<string>();

const lockName = (noteName: string) => `zelvano-import:${noteName}`;

/** Takes the named lock and holds it until the returned release is called (none without locks). */
function holdLock(name: string): Promise<() => void> {
  const locks = globalThis.navigator?.locks;
  if (!locks) return Promise.resolve(() => {});
  return new Promise((granted) => {
    void locks.request(name, () => new Promise<void>((release) => granted(release)));
  });
}

/** Runs `work` under the named lock when no page holds it; false, without running, when one does. */
function unlessClaimed(name: string, work: () => Promise<void>): Promise<boolean> {
  const locks = globalThis.navigator?.locks;
  if (!locks) return work().then(() => true);
  const done = locks.request(name, { ifAvailable: true }, async (lock) => {
    if (lock === null) return false;
    await work();
    return true;
  });
  // The request settles with the callback's own result; the typing nests it once more.
  return done.then((ran) => ran);
}

export interface ClipCopies {
  /** Chooses the copies' names for these entries before any is written. */
  plan(entryNames: readonly string[]): Promise<void>;
  /** Copies one planned clip; gives the reference of the copy. */
  copy(entryName: string, bytes: BlobPart[]): Promise<string>;
  /** The import is stored: the copies now belong to its scene. */
  keep(): Promise<void>;
  /** Removes every copy made so far. */
  discard(): Promise<void>;
}

/** Copies for one import: files in user_media inside the host, else blob: URLs of the page. */
export function startClipCopies(): ClipCopies {
  return isHostRuntime ? new HostClipCopies() : new PageClipCopies();
}

class PageClipCopies implements ClipCopies {
  private readonly urls: string[] = [];

  async plan(): Promise<void> {}

  async copy(entryName: string, bytes: BlobPart[]): Promise<string> {
    const url = await persistUserAudio(new File(bytes, entryName));
    this.urls.push(url);
    return url;
  }

  async keep(): Promise<void> {}

  async discard(): Promise<void> {
    for (const url of this.urls.splice(0)) URL.revokeObjectURL(url);
  }
}

/** user_media's path and the host's path separator, learnt from one join. */
async function mediaFolder(noteName: string) {
  const media = await path.join(await path.appDataDir(), userMediaFolder);
  const notePath = await path.join(media, noteName);
  const separator = notePath.slice(media.length, notePath.length - noteName.length);
  return { notePath, fileIn: (name: string) => `${media}${separator}${name}`, media };
}

class HostClipCopies implements ClipCopies {
  private readonly noteName = `${notePrefix}${Date.now()}-${Math.random().toString(36).slice(2, 8)}${noteSuffix}`;
  private folder: Awaited<ReturnType<typeof mediaFolder>> | null = null;
  private readonly names = new Map<string, string>();
  private readonly written: string[] = [];
  private releaseLock = () => {};

  async plan(entryNames: readonly string[]): Promise<void> {
    if (entryNames.length === 0) return;
    liveNotes.add(this.noteName);
    // Held before the note exists, so no other page's sweep can find the note unclaimed.
    this.releaseLock = await holdLock(lockName(this.noteName));
    const taken = new Set<string>();
    for (const entryName of entryNames) {
      let name: string;
      do name = userMediaFileName(entryName);
      while (taken.has(name));
      taken.add(name);
      this.names.set(entryName, name);
    }
    this.folder = await mediaFolder(this.noteName);
    await fs.mkdir(this.folder.media, { recursive: true }).catch(() => {});
    await fs.writeTextFile(this.folder.notePath, JSON.stringify([...taken]));
  }

  async copy(entryName: string, bytes: BlobPart[]): Promise<string> {
    const name = this.names.get(entryName);
    if (name === undefined || this.folder === null) throw new Error(`${entryName} was not planned`);
    const target = this.folder.fileIn(name);
    const data = new Uint8Array(await new Blob(bytes).arrayBuffer());
    this.written.push(target);
    await fs.writeFile(target, data, { create: true });
    return convertFileSrc(target);
  }

  async keep(): Promise<void> {
    try {
      if (this.folder === null) return;
      // Left behind, the note only costs the next start a look at the stored scenes.
      await fs.remove(this.folder.notePath).catch(() => {});
    } finally {
      this.finished();
    }
  }

  async discard(): Promise<void> {
    try {
      if (this.folder === null) return;
      await mapConcurrently(this.written.splice(0), COPIES_IN_FLIGHT, (target) =>
        fs.remove(target).catch(() => null),
      );
      await fs.remove(this.folder.notePath).catch(() => {});
    } finally {
      this.finished();
    }
  }

  private finished(): void {
    liveNotes.delete(this.noteName);
    this.releaseLock();
  }
}

/** True when a stored scene refers to the copy of that name. */
function storedSceneRefersTo(name: string, scenesText: string): boolean {
  return scenesText.includes(encodeURIComponent(name)) || scenesText.includes(name);
}

/** Removes the copies a note names that no stored scene refers to, then the note. */
async function removeCopiesOf(noteName: string, scenesText: string): Promise<void> {
  const { notePath, fileIn } = await mediaFolder(noteName);
  let names: unknown;
  try {
    names = JSON.parse(await fs.readTextFile(notePath));
  } catch {
    names = [];
  }
  const orphans = (Array.isArray(names) ? names : []).filter(
    (name): name is string =>
      typeof name === "string" &&
      /^media_[A-Za-z0-9_.]+$/.test(name) &&
      !storedSceneRefersTo(name, scenesText),
  );
  await mapConcurrently(orphans, COPIES_IN_FLIGHT, (name) =>
    fs.remove(fileIn(name)).catch(() => null),
  );
  // Gone already when its import finished between the listing and the lock.
  await fs.remove(notePath).catch(() => {});
}

/** Removes the copies of imports that a quit cut short. Never throws. */
export async function removeUnfinishedImports(): Promise<void> {
  if (!isHostRuntime) return;
  try {
    const media = await path.join(await path.appDataDir(), userMediaFolder);
    if (!(await fs.exists(media))) return;
    const notes = (await fs.readDir(media)).filter(
      ({ name, isFile }) =>
        isFile && name.startsWith(notePrefix) && name.endsWith(noteSuffix) && !liveNotes.has(name),
    );
    if (notes.length === 0) return;
    const scenesText = JSON.stringify(useScenes.getState().scenes);
    for (const note of notes) {
      // An import another page of this browser is still running holds its note's lock.
      await unlessClaimed(lockName(note.name), () => removeCopiesOf(note.name, scenesText));
    }
  } catch (error) {
    console.error("Could not remove the copies of an unfinished import:", error);
  }
}
