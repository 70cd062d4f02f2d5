// Bringing audio into the library: files handed to the page (copied, decoded for their length,
// read for their tags), and files or a folder picked in the host's dialogs (read by the host
// where they lie). Each batch reaches the library in one addTracks; a batch that stops on a
// failure still adds what it read before it.

import type { AudioMetadata } from "../bridge/host";
import { getAudioMetadata, scanAudioFolder } from "../bridge/host";
import { persistUserAudio } from "../bridge/userAudio";
import { isAudioFile } from "../lib/helpers";
import { classifyMediaReference } from "../lib/mediaReference";
import type { Track } from "../state/library";
import { useLibrary } from "../state/library";
import { storeCover, storeCoverDataUrl } from "./coverStore";

/** Colours of host-imported tracks by their position in the batch; the first follows the theme. */
export const TRACK_COLORS = [
  "hsl(var(--primary))",
  "#60A5FA",
  "#22D3EE",
  "#22C55E",
  "#F59E0B",
  "#EF4444",
  "#A855F7",
  "#EC4899",
] as const;

export const AUDIO_EXTENSIONS = ["mp3", "wav", "flac", "ogg", "aac", "m4a"];

export interface ImportProgress {
  done: number;
  total: number;
}

/** The tracks a batch read, in order, and the text of the failure that stopped it, if any. */
export interface ImportResult {
  tracks: Track[];
  failure: string | null;
}

/** An error's text, whatever was thrown (the host rejects with plain strings). */
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : String(error);
}

const randomPart = () => Math.random().toString(36).slice(2);

/**
 * Reads the items one at a time. `toTrack` gives a track, or null to leave the item out; a
 * throw stops the batch and keeps the tracks read so far. Progress counts every item handled.
 */
export async function collectTracks<T>(
  items: readonly T[],
  toTrack: (item: T, position: number) => Promise<Track | null>,
  onProgress?: (progress: ImportProgress) => void,
): Promise<ImportResult> {
  const tracks: Track[] = [];
  for (let position = 0; position < items.length; position++) {
    try {
      const track = await toTrack(items[position]!, position);
      if (track) tracks.push(track);
    } catch (error) {
      return { tracks, failure: errorText(error) };
    }
    onProgress?.({ done: position + 1, total: items.length });
  }
  return { tracks, failure: null };
}

/** A batch's tracks into the library at once. */
function addBatch(result: ImportResult): ImportResult {
  if (result.tracks.length > 0) useLibrary.getState().addTracks(result.tracks);
  return result;
}

/** The file name without its last extension (when something follows the last dot). */
export function titleFromFileName(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot > 0 && dot < name.length - 1 ? name.slice(0, dot) : name;
}

/**
 * A host record's cover as a track keeps it: the scan names a thumbnail file the host wrote,
 * the single-file reader gives the picture itself, which becomes a stored thumbnail here.
 */
async function coverOfRecord(coverArt: string | null): Promise<string | undefined> {
  if (!coverArt) return undefined;
  if (classifyMediaReference(coverArt) === "data") return storeCoverDataUrl(coverArt);
  const { convertFileSrc } = await import("../runtime/core");
  return convertFileSrc(coverArt);
}

/** The track of a host record at `position` of its batch. */
export async function trackFromMetadata(
  record: AudioMetadata,
  position: number,
  now = Date.now(),
): Promise<Track> {
  const track: Track = {
    id: `fs-${now}-${position}-${randomPart()}`,
    title: record.title || record.name,
    artist: record.artist || "Unknown",
    album: record.album || "Imported",
    durationSec: record.duration_sec,
    url: record.path,
    source: "imported",
    color: TRACK_COLORS[position % TRACK_COLORS.length],
    addedAt: now,
  };
  const coverArt = await coverOfRecord(record.cover_art);
  if (coverArt) track.coverArt = coverArt;
  return track;
}

/** A file's length in seconds, decoded in a context of its own; 0 on any failure. */
export async function probeAudioDuration(file: Blob): Promise<number> {
  let context: BaseAudioContext | null = null;
  try {
    const bytes = await file.arrayBuffer();
    context =
      typeof OfflineAudioContext === "function"
        ? new OfflineAudioContext(1, 1, 44100)
        : new AudioContext();
    const decoded = await context.decodeAudioData(bytes.slice(0));
    return decoded.duration;
  } catch {
    return 0;
  } finally {
    // Only a live context holds a device to give back; an offline one has no close.
    if (context && "close" in context) await (context as AudioContext).close().catch(() => {});
  }
}

export interface AudioTags {
  title?: string;
  artist?: string;
  album?: string;
  picture?: { mime: string; bytes: Uint8Array };
}

/** The title, artist, album and first picture of a file's tags; empty when they cannot be read. */
export async function readAudioTags(file: Blob): Promise<AudioTags> {
  try {
    const { parseBlob } = await import("music-metadata");
    const { common } = await parseBlob(file, { duration: false });
    const tags: AudioTags = {};
    if (common.title) tags.title = common.title;
    if (common.artist) tags.artist = common.artist;
    if (common.album) tags.album = common.album;
    const picture = common.picture?.[0];
    if (picture && picture.data.length > 0) {
      tags.picture = { mime: picture.format || "image/jpeg", bytes: picture.data };
    }
    return tags;
  } catch {
    return {};
  }
}

/**
 * One page file as a track: its length, a lasting copy, and its tags over the starting texts.
 * A file that does not decode to any sound is refused before anything is copied.
 */
async function trackFromPageFile(file: File): Promise<Track> {
  const durationSec = await probeAudioDuration(file);
  if (!(durationSec > 0)) throw new Error(`${file.name} holds no audio that can be played`);
  const url = await persistUserAudio(file);
  const tags = await readAudioTags(file);
  const now = Date.now();
  const track: Track = {
    id: `user-${now}-${randomPart()}`,
    title: tags.title ?? titleFromFileName(file.name),
    artist: tags.artist ?? "Imported",
    album: tags.album ?? "User Library",
    durationSec,
    url,
    source: "user",
    addedAt: now,
  };
  const coverArt = tags.picture ? await storeCover(tags.picture) : undefined;
  if (coverArt) track.coverArt = coverArt;
  return track;
}

/** Imports the audio files among `files`; null when none of them is audio. */
export async function importPageFiles(
  files: readonly File[],
  onProgress?: (progress: ImportProgress) => void,
): Promise<ImportResult | null> {
  const audio = files.filter((file) => isAudioFile(file.name));
  if (audio.length === 0) return null;
  onProgress?.({ done: 0, total: audio.length });
  return addBatch(await collectTracks(audio, trackFromPageFile, onProgress));
}

export type FolderImport =
  | { kind: "cancelled" }
  /** The dialog or the scan failed; the library is unchanged. */
  | { kind: "failed"; message: string }
  /** The scan found no audio it could read: an empty or unreadable folder. */
  | { kind: "empty"; path: string }
  | { kind: "done"; result: ImportResult };

/** Imports every audio file the host finds under `path`. */
export async function importFolderPath(path: string): Promise<FolderImport> {
  let records: AudioMetadata[];
  try {
    records = await scanAudioFolder(path);
  } catch (error) {
    console.error("Folder import failed:", error);
    return { kind: "failed", message: errorText(error) };
  }
  if (records.length === 0) return { kind: "empty", path };
  const now = Date.now();
  const result = await collectTracks(records, (record, i) => trackFromMetadata(record, i, now));
  return { kind: "done", result: addBatch(result) };
}

/** The folder picked in the host's folder dialog, imported. */
export async function importHostFolder(): Promise<FolderImport> {
  let answer: string | null;
  try {
    const { open } = await import("../runtime/dialog");
    answer = await open({ directory: true });
  } catch (error) {
    console.error("Folder import failed:", error);
    return { kind: "failed", message: errorText(error) };
  }
  if (typeof answer !== "string" || answer === "") return { kind: "cancelled" };
  return importFolderPath(answer);
}

/** The files picked in the host's file dialog, read by the host; null when cancelled. */
export async function importHostFiles(
  onProgress?: (progress: ImportProgress) => void,
): Promise<ImportResult | null> {
  let paths: string[] | null;
  try {
    const { open } = await import("../runtime/dialog");
    paths = await open({
      multiple: true,
      filters: [{ name: "Audio", extensions: AUDIO_EXTENSIONS }],
    });
  } catch (error) {
    console.error("File dialog failed:", error);
    return null;
  }
  if (!Array.isArray(paths) || paths.length === 0) return null;
  onProgress?.({ done: 0, total: paths.length });
  const now = Date.now();
  const readOne = async (path: string, position: number) => {
    let record: AudioMetadata;
    try {
      record = await getAudioMetadata(path);
    } catch (error) {
      console.warn("Failed to get metadata for", path, error);
      return null;
    }
    return trackFromMetadata(record, position, now);
  };
  return addBatch(await collectTracks(paths, readOne, onProgress));
}
