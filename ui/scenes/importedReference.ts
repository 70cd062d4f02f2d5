// Which pad references a scene file may bring in besides its own packed clips. A file comes
// from outside: it must not make this app read a local file of its choosing through the asset
// protocol (and pack it into the next export), fetch remote addresses, or hold a blob: URL of
// another page. What is kept is a data: URL, which holds its own bytes, and a plain absolute
// path, which the host reads when the pad plays.

import { classifyMediaReference } from "../lib/mediaReference";

// "file:", "ftp:", "ws:", "C:" and every other scheme, in any letter case.
const schemePrefix = /^[A-Za-z][A-Za-z0-9+.-]*:/;
const hasControlCharacter = (text: string) =>
  [...text].some((c) => c.charCodeAt(0) < 0x20 || c.charCodeAt(0) === 0x7f);
const serveAssetPath = "/__asset/";

/** True when a reference from a scene file (not one of its packed clips) is kept as it is. */
export function keepsForeignReference(reference: string): boolean {
  if (reference === "" || reference !== reference.trim() || hasControlCharacter(reference)) {
    return false;
  }
  const kind = classifyMediaReference(reference);
  if (kind === "data") return true;
  if (kind !== "path" || schemePrefix.test(reference)) return false;
  // An absolute path as the host reads it: not "//server/share" and not a served asset address.
  return (
    reference.startsWith("/") &&
    !reference.startsWith("//") &&
    !reference.toLowerCase().startsWith(serveAssetPath)
  );
}
