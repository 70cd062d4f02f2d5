// The library's three imports with their progress line and their messages.

import { useCallback, useState } from "react";
import { isHostRuntime } from "../bridge";
import {
  importHostFiles,
  importHostFolder,
  importPageFiles,
  type ImportProgress,
  type ImportResult,
} from "../music/libraryImport";
import { countOf } from "../lib/helpers";
import { showMessage } from "./messageDialog";

export const idleProgress: ImportProgress = { done: 0, total: 0 };

function reportStop(result: ImportResult | null) {
  if (!result?.failure) return;
  showMessage(
    "Import stopped",
    `${countOf(result.tracks.length, "track")} added before the import stopped.`,
    result.failure,
  );
}

async function runFolderImport() {
  const outcome = await importHostFolder();
  if (outcome.kind === "failed") {
    showMessage("Folder import failed", outcome.message, "Try drag-and-drop instead.");
  } else if (outcome.kind === "empty") {
    showMessage(
      "No audio found",
      `No audio file could be read in ${outcome.path}.`,
      "The folder is empty, holds no MP3, WAV, FLAC, OGG, AAC or M4A file, or cannot be read.",
    );
  } else if (outcome.kind === "done") {
    reportStop(outcome.result);
  }
}

export interface LibraryImports {
  /** Files being read with a counter; total 0 while none runs. */
  progress: ImportProgress;
  importFiles: (files: readonly File[]) => Promise<void>;
  /** The "Files" button: the host's dialog inside the host, else the page's chooser. */
  importViaHostFiles: () => Promise<void>;
  importViaHostFolder: () => Promise<void>;
}

export function useLibraryImports(): LibraryImports {
  const [progress, setProgress] = useState(idleProgress);

  const importFiles = useCallback(async (files: readonly File[]) => {
    try {
      reportStop(await importPageFiles(files, setProgress));
    } finally {
      setProgress(idleProgress);
    }
  }, []);

  const importViaHostFiles = useCallback(async () => {
    if (!isHostRuntime) return;
    try {
      reportStop(await importHostFiles(setProgress));
    } finally {
      setProgress(idleProgress);
    }
  }, []);

  const importViaHostFolder = useCallback(async () => {
    if (isHostRuntime) await runFolderImport();
  }, []);

  return { progress, importFiles, importViaHostFiles, importViaHostFolder };
}
