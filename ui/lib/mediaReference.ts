// The one place that tells the forms of a media reference apart. Tracks, pads and scenes all
// point at audio with one text; every reader classifies it here.

export type MediaReferenceKind =
  /** No audio (a pad whose entry was missing from an imported scene file). */
  | "empty"
  /** A file served by the host's asset protocol, in the window's or serve mode's form. */
  | "asset-url"
  | "blob"
  | "data"
  /** "asset:" + an entry path: only inside a scene file. */
  | "archive-entry"
  /** Any other http(s) address. */
  | "web"
  /** A file path on this machine, read through the host. */
  | "path";

const windowAssetPrefix = "asset://";
const serveAssetPath = "/__asset/";

/** The form of a media reference. */
export function classifyMediaReference(reference: string): MediaReferenceKind {
  if (reference === "") return "empty";
  const lower = reference.toLowerCase();
  if (lower.startsWith(windowAssetPrefix)) return "asset-url";
  if (lower.startsWith("blob:")) return "blob";
  if (lower.startsWith("data:")) return "data";
  if (lower.startsWith("asset:")) return "archive-entry";
  if (lower.startsWith("http://") || lower.startsWith("https://")) {
    return servedAssetPath(reference) === null ? "web" : "asset-url";
  }
  return "path";
}

function servedAssetPath(url: string): string | null {
  try {
    const { pathname } = new URL(url);
    return pathname.startsWith(serveAssetPath) ? pathname.slice(serveAssetPath.length) : null;
  } catch {
    return null;
  }
}

const loopbackHosts = new Set(["127.0.0.1", "localhost", "[::1]"]);

/**
 * True for a picture the page may show without reaching the network: a data: image, or a file
 * behind the asset protocol, served in the window's scheme or from this machine.
 */
export function isLocalPicture(reference: string): boolean {
  if (reference.toLowerCase().startsWith("data:image/")) return true;
  if (classifyMediaReference(reference) !== "asset-url") return false;
  if (reference.toLowerCase().startsWith(windowAssetPrefix)) return true;
  try {
    return loopbackHosts.has(new URL(reference).hostname);
  } catch {
    return false;
  }
}

/** The file path behind an asset-protocol URL of either form, or null for other references. */
export function assetFilePath(reference: string): string | null {
  if (classifyMediaReference(reference) !== "asset-url") return null;
  let encoded: string | null;
  if (reference.toLowerCase().startsWith(windowAssetPrefix)) {
    const afterScheme = reference.slice(windowAssetPrefix.length);
    const slash = afterScheme.indexOf("/");
    encoded = slash < 0 ? "" : afterScheme.slice(slash + 1);
  } else {
    encoded = servedAssetPath(reference);
  }
  if (encoded === null) return null;
  try {
    return decodeURIComponent(encoded);
  } catch {
    return null;
  }
}

/** The entry path named by an "asset:" scene-file reference, or null for other references. */
export function archiveEntryPath(reference: string): string | null {
  return classifyMediaReference(reference) === "archive-entry"
    ? reference.slice("asset:".length)
    : null;
}
