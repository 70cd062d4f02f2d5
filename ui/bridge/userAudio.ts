// Copies audio the user hands to the page into the app data folder, so that what refers to it
// still plays after a restart. Outside the host the audio lives only as long as the page.

import type { MediaReference } from "../lib/mediaTypes";
import { isHostRuntime } from "./host";

/** The folder under the app data folder that holds the copies; it only ever grows. */
export const userMediaFolder = "user_media";

const fallbackExtension = "wav";
// The name may come from a foreign scene archive: only a plain short extension is taken over.
const safeExtension = /^[A-Za-z0-9]{1,10}$/;
const randomPartLength = 6;
// A taken name is met only by a collision of time and random part; a few tries settle it.
const maxNamingAttempts = 8;

/** The extension of a copy: the text after the name's last full stop, in its case, or "wav". */
export function userMediaExtension(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const extension = dot < 0 ? "" : fileName.slice(dot + 1);
  return safeExtension.test(extension) ? extension : fallbackExtension;
}

/** "media_<ms>_<random>.<ext>": the time of naming and up to six base-36 random characters. */
export function userMediaFileName(fileName: string, now = Date.now()): string {
  const random = Math.random().toString(36).split(".")[1] ?? "";
  return `media_${now}_${random.slice(0, randomPartLength)}.${userMediaExtension(fileName)}`;
}

async function copyIntoUserMedia(file: File): Promise<MediaReference> {
  const path = await import("../runtime/path");
  const fs = await import("../runtime/fs");
  const { convertFileSrc } = await import("../runtime/core");

  const folder = await path.join(await path.appDataDir(), userMediaFolder);
  // It usually exists already; if it cannot be made, the write below reports why.
  await fs.mkdir(folder, { recursive: true }).catch(() => {});

  let target: string | null = null;
  for (let attempt = 0; attempt < maxNamingAttempts && target === null; attempt++) {
    const candidate = await path.join(folder, userMediaFileName(file.name));
    if (!(await fs.exists(candidate))) target = candidate;
  }
  if (target === null) throw new Error(`No free file name in ${folder}`);

  await fs.writeFile(target, new Uint8Array(await file.arrayBuffer()), { create: true });
  return convertFileSrc(target);
}

/**
 * Inside the host the asset URL of a new copy in `user_media`, rejecting when no copy could be
 * made (a blob: URL would die with the page); outside it a blob: URL, all a browser can keep.
 */
export async function copyUserAudio(file: File): Promise<MediaReference> {
  if (!isHostRuntime) return URL.createObjectURL(file);
  return copyIntoUserMedia(file);
}

/**
 * A lasting reference to the file: inside the host the asset URL of a new copy in
 * `user_media`; outside it, or when copying fails, a blob: URL that lives while the page does.
 * Never rejects.
 */
export async function persistUserAudio(file: File): Promise<MediaReference> {
  if (!isHostRuntime) return URL.createObjectURL(file);
  try {
    return await copyIntoUserMedia(file);
  } catch (error) {
    console.error("Failed to persist user audio, falling back to blob:", error);
    return URL.createObjectURL(file);
  }
}
