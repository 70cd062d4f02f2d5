// Stored documents: every persisted store keeps one compact {state, version} JSON document
// under its key in local storage, read once at creation and rewritten after a set that changed
// a saved field (documentWrites decides when).

import { create, type StateCreator, type StoreApi, type UseBoundStore } from "zustand";
import { persist, type PersistStorage, type StorageValue } from "zustand/middleware";
import { backUpDocument, canBackUpDocuments } from "./documentBackups";
import { flushStoredDocument, savedFieldsChanged, writeAfterTask } from "./documentWrites";

/** Marks that the one-time storage reset has run. */
export const resetMarkerKey = "zelvano-cleaned-v2";

type StorageFullListener = (key: string) => void;
const storageFullListeners = new Set<StorageFullListener>();
const keysReportedFull = new Set<string>();
const unheardFullKeys: string[] = [];
const refusedWrites = new Map<string, number>();
// Texts that could not be taken whole (not JSON, another version, no state, members repaired),
// kept until the store's next write replaces them, so the operator's data is saved aside first.
const unreadTexts = new Map<string, string>();
// Texts read as a version-0 document, until the store has compared them with its repaired state.
const textsToCompare = new Map<string, string>();
// Latest texts of documents waiting for their unreadable predecessor to be saved aside.
const heldWrites = new Map<string, string>();

function isQuotaExceeded(error: unknown): boolean {
  return (
    error instanceof DOMException &&
    (error.name === "QuotaExceededError" || error.name === "NS_ERROR_DOM_QUOTA_REACHED")
  );
}

// Once per key until a write of it fits again: a change that will not survive a restart must
// not pass unseen.
function reportStorageFull(key: string) {
  refusedWrites.set(key, (refusedWrites.get(key) ?? 0) + 1);
  if (keysReportedFull.has(key)) return;
  keysReportedFull.add(key);
  if (storageFullListeners.size === 0) unheardFullKeys.push(key);
  for (const listener of storageFullListeners) listener(key);
}

/**
 * Hears about a store whose document no longer fits, once per key; keys that filled up before
 * anyone listened are delivered at once. Returns the function that stops listening.
 */
export function onStorageFull(listener: StorageFullListener): () => void {
  storageFullListeners.add(listener);
  for (const key of unheardFullKeys.splice(0)) listener(key);
  return () => storageFullListeners.delete(listener);
}

/**
 * Runs `change` (a set of a persisted store) and tells whether its document was written: false
 * when the storage was full, so a caller can undo a change that would only live in memory.
 */
export function changeStored(key: string, change: () => void): boolean {
  const refusedBefore = refusedWrites.get(key) ?? 0;
  change();
  flushStoredDocument(key);
  return (refusedWrites.get(key) ?? 0) === refusedBefore;
}

const isPlainRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** Whether the store can take the document's `state` at all: a record, of version 0. */
function isTakenDocument(document: unknown): boolean {
  if (!isPlainRecord(document) || !isPlainRecord(document.state)) return false;
  const { version } = document;
  return typeof version !== "number" || version === 0;
}

/** Structural equality of JSON values, members in any order. */
function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const aKeys = Object.keys(a);
  const bRecord = b as Record<string, unknown>;
  if (aKeys.length !== Object.keys(b).length) return false;
  return aKeys.every(
    (key) => Object.hasOwn(b, key) && sameJson((a as Record<string, unknown>)[key], bRecord[key]),
  );
}

/** Whether writing `saved` back would change or drop a member the stored state holds. */
function changesStoredMembers(stored: unknown, saved: object): boolean {
  if (!isPlainRecord(stored)) return true;
  const written = JSON.parse(JSON.stringify(saved)) as Record<string, unknown>;
  return Object.keys(stored).some((key) => !sameJson(stored[key], written[key]));
}

/** Stores a document's text; a full storage is reported, every other failure thrown. */
function writeDocument(key: string, text: string): void {
  try {
    localStorage.setItem(key, text);
    keysReportedFull.delete(key);
  } catch (error) {
    if (!isQuotaExceeded(error)) throw error;
    console.warn(`Storage quota exceeded for "${key}"`);
    reportStorageFull(key);
  }
}

/** Local storage for one store's document; a full storage is reported, never thrown. */
export function createQuotaSafeStorage<S>(): PersistStorage<S> {
  return {
    getItem(key) {
      const text = localStorage.getItem(key);
      if (text === null) return null;
      let document: StorageValue<S>;
      try {
        document = JSON.parse(text) as StorageValue<S>;
      } catch (error) {
        unreadTexts.set(key, text);
        throw error;
      }
      if (isTakenDocument(document)) textsToCompare.set(key, text);
      else unreadTexts.set(key, text);
      return document;
    },
    setItem(key, document) {
      const text = JSON.stringify(document);
      if (heldWrites.has(key)) {
        heldWrites.set(key, text);
        return;
      }
      const unread = unreadTexts.get(key);
      unreadTexts.delete(key);
      if (unread !== undefined && canBackUpDocuments()) {
        // The text is replaced only once it is saved aside; until then the latest state waits.
        heldWrites.set(key, text);
        void backUpDocument(key, unread).finally(() => {
          const latest = heldWrites.get(key)!;
          heldWrites.delete(key);
          try {
            writeDocument(key, latest);
          } catch (error) {
            console.error(`Could not store "${key}":`, error);
          }
        });
        return;
      }
      writeDocument(key, text);
    },
    removeItem(key) {
      localStorage.removeItem(key);
    },
  };
}

export interface PersistedStoreOptions<S> {
  /** Fields written to the document, in the record's declared order; all data fields if absent. */
  savedFields?: readonly (keyof S)[];
  /** Rewrites a copy of the saved fields before writing; the store's own state is untouched. */
  beforeWrite?: (saved: Partial<S>) => Partial<S>;
  /**
   * Checks the stored state below the top level once it is laid over the defaults: an element
   * of the wrong type takes its default, so a damaged document cannot break the page.
   */
  normalise?: (state: S) => S;
  /**
   * Fields that `normalise` sets afresh at every start whatever was stored (nothing plays when
   * the page opens): a stored value there is no damage and is not saved aside.
   */
  resetAtStart?: readonly (keyof S)[];
}

// Each persisted store's write of its current document, whatever changed.
const writeBacks: Array<() => void> = [];

function savedPart<S extends object>(state: S, options: PersistedStoreOptions<S>): Partial<S> {
  const saved: Partial<S> = {};
  const fields =
    options.savedFields ??
    (Object.keys(state) as Array<keyof S>).filter((key) => typeof state[key] !== "function");
  for (const field of fields) saved[field] = state[field];
  return saved;
}

/** True when every saved field is the very value the stored state holds. */
function isStoredAsIs(stored: unknown, saved: object): boolean {
  if (typeof stored !== "object" || stored === null) return false;
  const storedState = stored as Record<string, unknown>;
  return Object.entries(saved).every(
    ([field, value]) => field in storedState && Object.is(storedState[field], value),
  );
}

/**
 * The store's document storage with writes scheduled: only a set that replaced a saved field
 * writes, once the task ends, with `beforeWrite` applied then.
 */
function scheduledStorage<S extends object>(options: PersistedStoreOptions<S>) {
  const storage = createQuotaSafeStorage<Partial<S>>();
  let lastSaved: Partial<S> | null = null;
  const scheduled: PersistStorage<Partial<S>> = {
    getItem: (key) => storage.getItem(key),
    removeItem: (key) => storage.removeItem(key),
    setItem(key, document) {
      const saved = document.state;
      if (!savedFieldsChanged(lastSaved, saved)) return;
      lastSaved = saved;
      writeAfterTask(key, () =>
        storage.setItem(key, {
          ...document,
          state: options.beforeWrite ? options.beforeWrite(saved) : saved,
        }),
      );
    },
  };
  /** Takes `saved` as what the document holds; null has the next set write whatever it is. */
  const remember = (saved: Partial<S> | null) => {
    lastSaved = saved;
  };
  return { storage: scheduled, remember };
}

function shapeOf(value: unknown): string {
  if (value === null || value === undefined) return "none";
  return Array.isArray(value) ? "array" : typeof value;
}

/**
 * Lays a stored state over the current one, one level deep. A member whose shape differs from
 * its default's (a damaged or hand-edited document, "banks": null) keeps the default, so one
 * bad document cannot break the page at every start; members without a default pass as stored.
 */
export function layOverDefaults<S extends object>(stored: unknown, current: S): S {
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return current;
  const merged: Record<string, unknown> = { ...(current as Record<string, unknown>) };
  for (const [key, value] of Object.entries(stored)) {
    const fallback = (current as Record<string, unknown>)[key];
    const fixedShape = shapeOf(fallback);
    if (fixedShape === "none" || fixedShape === shapeOf(value)) merged[key] = value;
  }
  return merged as S;
}

/** Marks a version-0 text for saving aside when its repaired state would not write it back as read. */
function keepDamagedText<S>(
  key: string,
  stored: unknown,
  saved: Partial<S>,
  resetAtStart: readonly (keyof S)[] = [],
): void {
  const text = textsToCompare.get(key);
  textsToCompare.delete(key);
  if (text === undefined) return;
  const compared = { ...saved };
  const storedMembers = isPlainRecord(stored) ? { ...stored } : stored;
  for (const field of resetAtStart) {
    delete compared[field];
    if (isPlainRecord(storedMembers)) delete storedMembers[field as string];
  }
  if (changesStoredMembers(storedMembers, compared)) unreadTexts.set(key, text);
}

/** Creates a store that reads its document now and rewrites it when a saved field changes. */
export function createPersistedStore<S extends object>(
  key: string,
  initializer: StateCreator<S>,
  options: PersistedStoreOptions<S> = {},
): UseBoundStore<StoreApi<S>> {
  const { storage, remember } = scheduledStorage(options);
  // Whether the stored document was taken as it stands; else the next set writes it anew.
  let readAsStored = false;
  const store = create<S>()(
    persist(initializer as StateCreator<S, [], []>, {
      name: key,
      version: 0,
      storage,
      partialize: (state) => savedPart(state, options),
      merge: (stored, current) => {
        const merged = layOverDefaults(stored, current);
        // Repairs are made again at every read, so they alone need no write; a document whose
        // repair changed or dropped a stored member is saved aside and rewritten below.
        readAsStored = isStoredAsIs(stored, savedPart(merged, options));
        const repaired = options.normalise ? options.normalise(merged) : merged;
        keepDamagedText(key, stored, savedPart(repaired, options), options.resetAtStart);
        return repaired;
      },
    }),
  );
  // A document read as it stands is on disk already: only a later change of it is written.
  remember(readAsStored ? savedPart(store.getState(), options) : null);
  writeBacks.push(() => {
    remember(null);
    store.setState({});
    flushStoredDocument(key);
  });
  // A document that could not be taken whole is saved aside and replaced by the repaired state
  // now, so the next start reads what this one uses.
  if (unreadTexts.has(key) && canBackUpDocuments()) {
    remember(null);
    store.setState({});
  }
  return store;
}

/**
 * Clears local storage once (dropping documents of earlier generations), marks it, and has every
 * persisted store write its current state back at once so the show survives the reset.
 * Runs after all stores are created and before the first render.
 */
export function resetStorageOnce(): void {
  const marker = localStorage.getItem(resetMarkerKey);
  if (marker !== null && marker !== "") return;
  localStorage.clear();
  localStorage.setItem(resetMarkerKey, "true");
  for (const writeBack of writeBacks) writeBack();
}
