// What the page knows of updates this run: the corner notice's update and install flag, and
// the one download in progress. Nothing of it is stored; every start checks again.

import { create } from "zustand";

export interface AvailableUpdate {
  version: string;
  body: string;
}

interface UpdateNoticeState {
  /** The update the start-up check found, until dismissed. */
  available: AvailableUpdate | null;
  /** Set while the notice's Install runs. */
  installing: boolean;
}

export const useUpdateNotice = create<UpdateNoticeState>()(() => ({
  available: null,
  installing: false,
}));

export type DownloadPhase = "offered" | "downloading" | "finished";

interface UpdateDownloadState {
  phase: DownloadPhase;
  /** Bytes received so far. */
  downloaded: number;
  /** Bytes announced by the server; 0 when it did not say. */
  total: number;
}

/** Kept apart from the dialog, so closing the dialog neither stops nor forgets a download. */
export const useUpdateDownload = create<UpdateDownloadState>()(() => ({
  phase: "offered",
  downloaded: 0,
  total: 0,
}));

/** Whole percent of a download, at most 100; null while the size is unknown. */
export function downloadPercent(downloaded: number, total: number): number | null {
  if (total <= 0) return null;
  return Math.min(100, Math.round((downloaded / total) * 100));
}

/** The part of the progress bar that is filled, 0 to 1. */
export function downloadFraction(downloaded: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(1, Math.max(0, downloaded / total));
}
