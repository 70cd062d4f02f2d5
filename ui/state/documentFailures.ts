// A failure in code that works from one stored document names that document, so the recovery
// screen can offer to reset it alone, after saving it aside.

import { backUpDocument, canBackUpDocuments } from "./documentBackups";

/** An error raised while working from the document stored under `documentKey`. */
export class DocumentError extends Error {
  constructor(
    readonly documentKey: string,
    readonly reason: unknown,
  ) {
    super(reason instanceof Error ? reason.message : String(reason));
    this.name = "DocumentError";
  }
}

/** Runs `step`; what it throws comes out as a DocumentError naming `key`. */
export function fromDocument<T>(key: string, step: () => T): T {
  try {
    return step();
  } catch (error) {
    throw error instanceof DocumentError ? error : new DocumentError(key, error);
  }
}

/** "zelvano-settings-v2" gives "settings": the document as the operator knows it. */
export function documentName(key: string): string {
  return /^zelvano-(.+)-v\d+$/.exec(key)?.[1] ?? key;
}

/**
 * Saves the stored text aside, then removes it, so the next load starts that store from its
 * defaults. False (and nothing removed) when no copy could be saved.
 */
export async function resetStoredDocument(key: string): Promise<boolean> {
  const text = localStorage.getItem(key);
  if (text !== null) {
    if (!canBackUpDocuments() || !(await backUpDocument(key, text))) return false;
  }
  localStorage.removeItem(key);
  return true;
}
