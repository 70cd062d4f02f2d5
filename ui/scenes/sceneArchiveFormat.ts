// The ".zelvano" scene archive as written: clip entries under "assets/", then "scene.json".
// The page's export and the build's default-scene generator both write through this module, so
// it uses nothing but the ZIP library and the language itself.

import JSZip from "jszip";

/** The entry holding the scene record, at the archive's root. */
export const SCENE_JSON_ENTRY = "scene.json";
/** The one filter of the scene file dialogs. */
export const SCENE_FILE_FILTERS = [{ name: "Zelvano Scene", extensions: ["zelvano"] }];
/** A pad reference to a packed clip: this prefix and the entry's name. */
const archiveReferencePrefix = "asset:";

const clipFolder = "assets/";
const randomTextLength = 9;
const randomAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

function randomText(): string {
  let text = "";
  for (let i = 0; i < randomTextLength; i++) {
    text += randomAlphabet[Math.floor(Math.random() * randomAlphabet.length)];
  }
  return text;
}

/**
 * Collects clips and the scene record, then builds the archive: every entry stored (never
 * compressed), MS-DOS made, no data descriptors, no extra fields and no comments, each dated by
 * the UTC clock when it was added. The "assets/" folder entry appears just before the first clip.
 */
export class SceneArchiveWriter {
  private readonly zip = new JSZip();

  /** Adds one clip as "assets/pad_<padId>_<random>.<extension>"; gives its packed reference. */
  addClip(padId: number, extension: string, bytes: Uint8Array): string {
    let name: string;
    // A repeated name would silently replace another pad's clip.
    do name = `${clipFolder}pad_${padId}_${randomText()}.${extension}`;
    while (this.zip.file(name) !== null);
    this.zip.file(name, bytes, { binary: true });
    return archiveReferencePrefix + name;
  }

  /** The finished archive with `scene` as compact UTF-8 JSON, members in the record's order. */
  finish(scene: unknown): Promise<Uint8Array> {
    this.zip.file(SCENE_JSON_ENTRY, JSON.stringify(scene));
    return this.zip.generateAsync({ type: "uint8array", compression: "STORE", platform: "DOS" });
  }
}
