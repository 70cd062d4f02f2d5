// Tells the operator, through the dialog service, which parts of the show no longer fit in
// storage: their latest changes work now but will be gone after a restart.

import { onStorageFull } from "../state/persistence";
import { Button } from "../kit/controls/Button";
import { useDialog } from "../kit/dialog";

const storeNames: Record<string, string> = {
  "zelvano-library-v2": "the music library",
  "zelvano-pads-v3": "the pads and banks",
  "zelvano-playlists-v2": "the playlists and queue",
  "zelvano-scenes-v2": "the scenes",
  "zelvano-cues-v2": "the hot cues and loops",
  "zelvano-shortcuts-v2": "the keyboard shortcuts",
  "zelvano-midi-v2": "the MIDI mappings",
  "zelvano-settings-v2": "the settings",
  "zelvano-layout-v2": "the panel layout",
};

/** "a", "a and b", "a, b and c". */
export function listInWords(items: readonly string[]): string {
  if (items.length <= 1) return items.join("");
  return `${items.slice(0, -1).join(", ")} and ${items.at(-1)}`;
}

/** The notice's text for the stores (by storage key) that no longer fit. */
export function storageFullMessage(keys: readonly string[]): string {
  const names = listInWords(keys.map((key) => storeNames[key] ?? key));
  return `Storage is full. Recent changes to ${names} could not be saved and will be lost when Zelvano restarts.`;
}

/**
 * Shows a notice whenever a store's document stops fitting; a later one lists every store
 * so far, since it replaces the open notice. Returns the function that stops listening.
 */
export function showStorageFullNotices(): () => void {
  const fullKeys: string[] = [];
  return onStorageFull((key) => {
    if (!fullKeys.includes(key)) fullKeys.push(key);
    const { show, close } = useDialog.getState();
    show({
      title: "Changes not saved",
      size: "sm",
      content: (
        <div className="flex flex-col gap-5">
          <p className="text-sm text-slate-300">{storageFullMessage(fullKeys)}</p>
          <div className="flex justify-end">
            <Button variant="primary" onClick={close}>
              OK
            </Button>
          </div>
        </div>
      ),
    });
  });
}
