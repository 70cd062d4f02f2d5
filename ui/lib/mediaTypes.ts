// Shared text forms of the page's records.

/**
 * Where a piece of audio is: an asset-protocol URL, a blob: or data: URL, a plain file path,
 * "asset:" + an entry path inside a scene file, or empty for none. `ui/lib/mediaReference`
 * tells the forms apart.
 */
export type MediaReference = string;
