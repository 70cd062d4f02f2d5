// A stored document that could not be taken whole (not JSON, another version, repaired) is replaced at its
// store's next change; its text is saved first into the app data folder, so it can be recovered.

import { fs, isHostRuntime, path } from "../runtime";

/** The folder under the app data folder that holds the saved texts. */
export const backupsFolder = "backups";

/** "<key>-<UTC time with dashes>.json": sorts by time and is a plain name on every system. */
export function backupFileName(key: string, now = new Date()): string {
  const safeKey = key.replace(/[^A-Za-z0-9-]/g, "_");
  return `${safeKey}-${now.toISOString().replace(/[:.]/g, "-")}.json`;
}

/** Whether texts can be saved: inside the host; a plain browser has no folder to write to. */
export function canBackUpDocuments(): boolean {
  return isHostRuntime;
}

/**
 * Writes the text under `backups/`; tells whether it was written. Never rejects: a failure is
 * written to the console.
 */
export async function backUpDocument(key: string, text: string): Promise<boolean> {
  try {
    const folder = await path.join(await path.appDataDir(), backupsFolder);
    await fs.mkdir(folder, { recursive: true });
    await fs.writeTextFile(await path.join(folder, backupFileName(key)), text);
    return true;
  } catch (error) {
    console.error(`Could not save the stored document "${key}" aside:`, error);
    return false;
  }
}
