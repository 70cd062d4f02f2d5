// The pure parts of cover thumbnails: their size bound, the bytes of a data URL, and the name
// a picture's file takes, so every track of an album shares one file.

/** The longer side of a stored cover, in pixels. */
export const COVER_MAX_SIDE = 200;

/** The size a picture is drawn at: within the bound on its longer side, never enlarged. */
export function thumbnailSize(
  width: number,
  height: number,
  maxSide = COVER_MAX_SIDE,
): { width: number; height: number } {
  if (!(width > 0 && height > 0)) return { width: 0, height: 0 };
  const scale = Math.min(1, maxSide / Math.max(width, height));
  return {
    width: Math.max(1, Math.min(maxSide, Math.round(width * scale))),
    height: Math.max(1, Math.min(maxSide, Math.round(height * scale))),
  };
}

/** The MIME type and bytes of a base64 data URL; null for any other text. */
export function decodeDataUrl(url: string): { mime: string; bytes: Uint8Array } | null {
  const match = /^data:([^;,]*)(?:;[^;,]*)*;base64,/i.exec(url.slice(0, 256));
  if (!match) return null;
  try {
    const binary = atob(url.slice(match[0].length));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return { mime: match[1] || "image/jpeg", bytes };
  } catch {
    return null;
  }
}

/** Standard Base64 of bytes, in chunks so a large picture does not overflow the call stack. */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}

/**
 * A 64-bit content hash of the bytes as 16 hex digits (two independent 32-bit lanes). Equal
 * pictures give equal names; the length is part of the name too, which makes clashes rarer still.
 */
export function contentHash(bytes: Uint8Array): string {
  let a = 0x811c9dc5;
  let b = 0x9747b28c;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i]!;
    a = Math.imul(a ^ byte, 0x01000193);
    b = Math.imul(b ^ byte, 0x5bd1e995);
    b ^= b >>> 15;
  }
  const hex = (value: number) => (value >>> 0).toString(16).padStart(8, "0");
  return hex(a) + hex(b);
}

/** The file name of a picture's thumbnail. */
export function coverFileName(bytes: Uint8Array): string {
  return `cover_${contentHash(bytes)}_${bytes.length.toString(36)}.jpg`;
}
