// Writes a scene and the audio of its pads into one ".zelvano" file at a path the user picks.

import { dialog, fs } from "../runtime";
import { classifyMediaReference, type MediaReferenceKind } from "../lib/mediaReference";
import { loadableUrl } from "../runtime/assetUrl";
import type { Pad } from "../state/padRecords";
import type { Scene } from "../state/scenes";
import { SCENE_FILE_FILTERS, SceneArchiveWriter } from "./sceneArchiveFormat";

const fallbackExtension = "wav";
const packableKinds: ReadonlySet<MediaReferenceKind> = new Set(["data", "blob", "asset-url"]);
// Whatever the reference holds, an entry name must stay a plain name inside "assets/".
const plainExtension = /^[A-Za-z0-9]{1,10}$/;
const longestUrlExtension = 4;
const padsPerBank = 16;

/** The save dialog's proposal: every UTF-16 unit but ASCII letters and digits as "_", lower case. */
export function proposedSceneFileName(sceneName: string): string {
  return `${sceneName.replace(/[^A-Za-z0-9]/g, "_").toLowerCase()}.zelvano`;
}

/**
 * The extension of a packed clip: a data: URL's media subtype, else the text after the
 * reference's last "." up to any "?", at most four characters. "wav" when there is none or it
 * is anything but letters and digits.
 */
export function clipExtension(reference: string): string {
  const extension =
    classifyMediaReference(reference) === "data"
      ? mediaSubtype(reference)
      : urlExtension(reference);
  return plainExtension.test(extension) ? extension : fallbackExtension;
}

function mediaSubtype(dataUrl: string): string {
  const comma = dataUrl.indexOf(",");
  const mediaType = dataUrl.slice("data:".length, comma < 0 ? undefined : comma);
  const slash = mediaType.indexOf("/");
  return slash < 0 ? "" : mediaType.slice(slash + 1).split(";")[0]!;
}

function urlExtension(reference: string): string {
  const dot = reference.lastIndexOf(".");
  const extension = dot < 0 ? "" : reference.slice(dot + 1).split("?")[0]!;
  return extension.length > longestUrlExtension ? "" : extension;
}

/** The pad id an entry name carries: the pad's own when it is 0 to 15, else its position. */
export function entryPadId(pad: { id?: unknown }, position: number): number {
  const { id } = pad;
  return typeof id === "number" && Number.isInteger(id) && id >= 0 && id < padsPerBank
    ? id
    : position;
}

async function referenceBytes(reference: string): Promise<Uint8Array> {
  const response = await fetch(loadableUrl(reference));
  if (!response.ok) throw new Error(`${response.status} ${response.statusText} for ${reference}`);
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * Packs the clips of pad occurrences into one archive. A clip behind several pads (in `pads`
 * and a bank, or many pads of a bank) is stored once and every pad refers to that one entry;
 * a clip that cannot be read is tried once and every pad on it keeps its reference.
 */
class ClipPacker {
  /** Packed reference (or null for a clip that failed) by the pads' own reference. */
  private readonly packed = new Map<string, string | null>();
  /** Pad occurrences whose clip is not in the archive. */
  unpacked = 0;

  constructor(private readonly writer: SceneArchiveWriter) {}

  /** Points the pad's copy at the entry of its clip, packing the clip when it is new. */
  async pack(pad: Pad, position: number): Promise<void> {
    const source = pad?.source;
    if (source?.kind !== "user" || typeof source.dataUrl !== "string" || source.dataUrl === "") {
      return;
    }
    const reference = source.dataUrl;
    if (!packableKinds.has(classifyMediaReference(reference))) return;
    if (!this.packed.has(reference)) {
      this.packed.set(reference, await this.packClip(reference, entryPadId(pad, position)));
    }
    const packed = this.packed.get(reference)!;
    if (packed === null) this.unpacked++;
    else source.dataUrl = packed;
  }

  private async packClip(reference: string, padId: number): Promise<string | null> {
    try {
      const bytes = await referenceBytes(reference);
      return this.writer.addClip(padId, clipExtension(reference), bytes);
    } catch (error) {
      console.error("Failed to export pad audio", error);
      return null;
    }
  }
}

/** Every pad occurrence in packing order: `pads`, then bank 0, bank 1 and so on. */
function padLists(scene: Scene): Pad[][] {
  const lists = Array.isArray(scene.pads) ? [scene.pads] : [];
  if (Array.isArray(scene.banks)) lists.push(...scene.banks.filter(Array.isArray));
  return lists;
}

/** The archive of a scene and how many pad clips could not be packed; the scene is left as it was. */
export async function writeSceneArchiveCounting(
  scene: Scene,
): Promise<{ bytes: Uint8Array; unpacked: number }> {
  // A copy as it will be written: pads and sources that the scene shares between `pads` and a
  // bank become records of their own, each pointed at its clip's entry.
  const copy = JSON.parse(JSON.stringify(scene)) as Scene;
  const writer = new SceneArchiveWriter();
  const packer = new ClipPacker(writer);
  for (const pads of padLists(copy)) {
    for (const [position, pad] of pads.entries()) await packer.pack(pad, position);
  }
  return { bytes: await writer.finish(copy), unpacked: packer.unpacked };
}

/** The archive of a scene; the scene itself is left as it was. */
export async function writeSceneArchive(scene: Scene): Promise<Uint8Array> {
  return (await writeSceneArchiveCounting(scene)).bytes;
}

/** How an export ended: cancelled, written (with the pads whose clip is not in it), or failed. */
export type SceneExportOutcome =
  | { kind: "cancelled" }
  | { kind: "saved"; path: string; unpackedPads: number }
  | { kind: "failed"; error: string };

/**
 * Asks where to save and writes the scene's archive there. Never throws: failures go to the
 * console and come back in the outcome, for the view to tell the operator.
 */
export async function exportSceneArchive(scene: Scene): Promise<SceneExportOutcome> {
  try {
    const path = await dialog.save({
      defaultPath: proposedSceneFileName(scene.name),
      filters: SCENE_FILE_FILTERS,
    });
    if (path === null) return { kind: "cancelled" };
    const { bytes, unpacked } = await writeSceneArchiveCounting(scene);
    await fs.writeFile(path, bytes);
    return { kind: "saved", path, unpackedPads: unpacked };
  } catch (error) {
    console.error("Export failed:", error);
    return { kind: "failed", error: String(error) };
  }
}
