// Keeps cover pictures out of the library document: each distinct picture is drawn once as a
// small JPEG and, inside the host, written to the app data folder under a name made from its
// bytes; the track keeps that file's asset URL. Outside the host, or when the file cannot be
// written, the small JPEG itself is kept as a data URL.

import { isHostRuntime } from "../runtime/host";
import { bytesToBase64, coverFileName, decodeDataUrl, thumbnailSize } from "./coverThumbnail";

/** The folder under the app data folder that holds the thumbnails. */
export const coverFolder = "covers";

const JPEG_QUALITY = 0.85;

export interface CoverPicture {
  mime: string;
  bytes: Uint8Array;
}

// One answer per distinct picture for the page's life: an album's tracks reuse the first one.
const storedCovers = new Map<string, Promise<string | undefined>>();
let folderPath: Promise<string> | null = null;

/** The picture drawn within the size bound, as JPEG bytes; rejects when it is no image. */
async function renderThumbnail({ mime, bytes }: CoverPicture): Promise<Uint8Array> {
  const url = URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mime }));
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    const size = thumbnailSize(image.naturalWidth, image.naturalHeight);
    if (size.width === 0) throw new Error("The picture has no size");
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("No 2D canvas");
    // JPEG has no transparency: see-through parts turn black, as on the dark surfaces.
    context.fillStyle = "#000";
    context.fillRect(0, 0, size.width, size.height);
    context.drawImage(image, 0, 0, size.width, size.height);
    const blob = await new Promise<Blob | null>((resolve) =>
      canvas.toBlob(resolve, "image/jpeg", JPEG_QUALITY),
    );
    if (!blob) throw new Error("The thumbnail could not be encoded");
    return new Uint8Array(await blob.arrayBuffer());
  } finally {
    URL.revokeObjectURL(url);
  }
}

const asDataUrl = (jpeg: Uint8Array) => `data:image/jpeg;base64,${bytesToBase64(jpeg)}`;

async function coverFolderPath(): Promise<string> {
  const path = await import("../runtime/path");
  const fs = await import("../runtime/fs");
  const folder = await path.join(await path.appDataDir(), coverFolder);
  await fs.mkdir(folder, { recursive: true }).catch(() => {});
  return folder;
}

async function storeNew(picture: CoverPicture, name: string): Promise<string | undefined> {
  if (!isHostRuntime) return asDataUrl(await renderThumbnail(picture));
  const fs = await import("../runtime/fs");
  const path = await import("../runtime/path");
  const { convertFileSrc } = await import("../runtime/core");
  folderPath ??= coverFolderPath();
  const target = await path.join(await folderPath, name);
  // Written by an earlier run: the name is the picture's content.
  if (await fs.exists(target).catch(() => false)) return convertFileSrc(target);
  const jpeg = await renderThumbnail(picture);
  try {
    await fs.writeFile(target, jpeg, { create: true });
    return convertFileSrc(target);
  } catch (error) {
    console.warn("Could not store a cover thumbnail; keeping it in the library:", error);
    return asDataUrl(jpeg);
  }
}

/**
 * The reference a track keeps for a cover picture: an asset URL of its thumbnail file, or a
 * small data URL; undefined when the bytes are no picture the page can draw. Never rejects.
 */
export function storeCover(picture: CoverPicture): Promise<string | undefined> {
  const name = coverFileName(picture.bytes);
  let stored = storedCovers.get(name);
  if (!stored) {
    stored = storeNew(picture, name).catch((error: unknown) => {
      console.warn("Cover picture left out:", error);
      return undefined;
    });
    storedCovers.set(name, stored);
  }
  return stored;
}

/** As storeCover, for a picture given as a base64 data URL (the host's answers). */
export function storeCoverDataUrl(url: string | null | undefined): Promise<string | undefined> {
  if (!url) return Promise.resolve(undefined);
  const picture = decodeDataUrl(url);
  return picture ? storeCover(picture) : Promise.resolve(undefined);
}
