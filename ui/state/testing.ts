// Shared by the store tests: a store module loaded afresh over given stored documents (a page
// load), and a local storage that refuses writes as a full one does.

import { vi } from "vitest";

/**
 * Loads a store module as a new page load would, after putting `documents` (key to text, or to
 * a value stored as its JSON) in local storage; each store reads its document as it is created.
 */
export async function loadWithDocuments<M>(
  importModule: () => Promise<M>,
  documents: Record<string, unknown> = {},
): Promise<M> {
  // The page before goes away first, writing what waited.
  writeWaitingDocuments();
  vi.resetModules();
  for (const [key, document] of Object.entries(documents)) {
    localStorage.setItem(key, typeof document === "string" ? document : JSON.stringify(document));
  }
  return importModule();
}

/** The error a browser throws when local storage is full. */
export const quotaError = () => new DOMException("full", "QuotaExceededError");

/**
 * Replaces local storage with one in memory whose writes fail as `failure` says (a full storage
 * by default) for the keys it returns an error for. Gives the entries; undone by
 * `vi.unstubAllGlobals()`.
 */
export function installFailingStorage(
  failure: (key: string, value: string) => Error | null = () => quotaError(),
): Map<string, string> {
  const entries = new Map<string, string>();
  vi.stubGlobal("localStorage", {
    getItem: (key: string) => entries.get(key) ?? null,
    setItem: (key: string, value: string) => {
      const error = failure(key, value);
      if (error) throw error;
      entries.set(key, value);
    },
    removeItem: (key: string) => entries.delete(key),
    clear: () => entries.clear(),
    key: (index: number) => [...entries.keys()][index] ?? null,
    get length() {
      return entries.size;
    },
  });
  return entries;
}

/** Makes the document writes that wait for the task's end now, as a page that hides does. */
export function writeWaitingDocuments(): void {
  window.dispatchEvent(new Event("pagehide"));
}

/** A stored document's text, once the writes waiting for the task's end have been made. */
export function storedDocumentText(key: string): string | null {
  writeWaitingDocuments();
  return localStorage.getItem(key);
}
