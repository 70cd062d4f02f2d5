// Small scenes and scene archives for the scene-file tests, built in the test.

import JSZip from "jszip";
import { createDefaultPad, type Pad, type PadSource } from "../../ui/state/padRecords";
import type { Scene } from "../../ui/state/scenes";

/** Bytes that stand for one clip; a different seed gives different bytes. */
export function clipBytes(seed: number, length = 300): Uint8Array<ArrayBuffer> {
  return Uint8Array.from({ length }, (_, i) => (i * seed + seed) & 255);
}

export function dataUrlOf(bytes: Uint8Array, mediaType = "audio/wav"): string {
  return `data:${mediaType};base64,${btoa(String.fromCharCode(...bytes))}`;
}

export function userSource(name: string, dataUrl: unknown): PadSource {
  return {
    kind: "user",
    name,
    dataUrl,
    duration: 0,
    size: "1 KB",
    date: "2024-05-01T10:00:00.000Z",
    badge: "audio/wav",
  } as PadSource;
}

/** A pad in the member order scene files use, with a clip when a reference is given. */
export function scenePad(id: number, dataUrl?: unknown, extra: Record<string, unknown> = {}): Pad {
  const { label, color, icon, mode, source, settings } = createDefaultPad(id);
  return {
    id,
    label,
    color,
    icon,
    mode,
    source: dataUrl === undefined ? source : userSource(`clip${id}`, dataUrl),
    settings,
    ...extra,
  } as Pad;
}

/** A scene record as the scenes view makes them, members in its order. */
export function sceneRecord(extra: Partial<Scene> & Record<string, unknown> = {}): Scene {
  const { banks, ...rest } = extra;
  return {
    id: "scene-1",
    name: "Main Set",
    description: "Evening show",
    icon: "🎧",
    color: "#8B5CF6",
    category: "Custom",
    pads: [],
    ...(banks === undefined ? {} : { banks }),
    bankMeta: {},
    tracks: [],
    shortcuts: {},
    createdAt: 1_700_000_000_000,
    ...rest,
  };
}

/** A ZIP archive of the given entries; a name ending in "/" is a folder entry. */
export function zipOf(
  entries: Record<string, string | Uint8Array>,
  compression: "STORE" | "DEFLATE" = "STORE",
): Promise<Uint8Array> {
  const zip = new JSZip();
  for (const [name, content] of Object.entries(entries)) {
    if (name.endsWith("/")) zip.folder(name);
    else zip.file(name, content);
  }
  return zip.generateAsync({ type: "uint8array", compression });
}

/** A scene archive holding `scene` as its scene.json, beside the given clip entries. */
export function sceneArchive(
  scene: unknown,
  clips: Record<string, Uint8Array> = {},
  compression: "STORE" | "DEFLATE" = "STORE",
): Promise<Uint8Array> {
  return zipOf({ ...clips, "scene.json": JSON.stringify(scene) }, compression);
}
