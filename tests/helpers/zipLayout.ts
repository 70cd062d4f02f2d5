// Reads a ZIP archive's headers byte by byte, without any ZIP library, so tests can check what
// a writer put there: every local header against its central-directory record, entry order, and
// that the entries stand back to back with nothing (no data descriptors) between them.

export interface ZipHeaderFields {
  versionNeeded: number;
  flags: number;
  method: number;
  dosTime: number;
  dosDate: number;
  crc32: number;
  compressedSize: number;
  size: number;
  extraLength: number;
}

export interface ZipEntryLayout extends ZipHeaderFields {
  name: string;
  versionMadeBy: number;
  commentLength: number;
  internalAttributes: number;
  externalAttributes: number;
  /** The local header's fields, to compare with the central directory's. */
  local: ZipHeaderFields;
  /** The entry's data as stored. */
  data: Uint8Array;
}

export interface ZipLayout {
  entries: ZipEntryLayout[];
  archiveCommentLength: number;
  /** True when local entries run from offset 0 straight into the central directory. */
  contiguous: boolean;
}

const localSignature = 0x04034b50;
const centralSignature = 0x02014b50;
const endSignature = 0x06054b50;

export function readZipLayout(bytes: Uint8Array): ZipLayout {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const u16 = (at: number) => view.getUint16(at, true);
  const u32 = (at: number) => view.getUint32(at, true);
  const text = (at: number, length: number) =>
    new TextDecoder().decode(bytes.subarray(at, at + length));

  let end = bytes.length - 22;
  while (end >= 0 && u32(end) !== endSignature) end--;
  if (end < 0) throw new Error("no end of central directory record");
  const count = u16(end + 10);
  const centralStart = u32(end + 16);

  const entries: ZipEntryLayout[] = [];
  let at = centralStart;
  let expectedLocal = 0;
  let contiguous = true;
  for (let i = 0; i < count; i++) {
    if (u32(at) !== centralSignature) throw new Error(`no central record at ${at}`);
    const nameLength = u16(at + 28);
    const extraLength = u16(at + 30);
    const commentLength = u16(at + 32);
    const localOffset = u32(at + 42);
    if (localOffset !== expectedLocal) contiguous = false;
    if (u32(localOffset) !== localSignature) throw new Error(`no local header at ${localOffset}`);
    const localNameLength = u16(localOffset + 26);
    const localExtraLength = u16(localOffset + 28);
    const dataStart = localOffset + 30 + localNameLength + localExtraLength;
    const compressedSize = u32(at + 20);
    expectedLocal = dataStart + compressedSize;
    entries.push({
      name: text(at + 46, nameLength),
      versionMadeBy: u16(at + 4),
      versionNeeded: u16(at + 6),
      flags: u16(at + 8),
      method: u16(at + 10),
      dosTime: u16(at + 12),
      dosDate: u16(at + 14),
      crc32: u32(at + 16),
      compressedSize,
      size: u32(at + 24),
      extraLength,
      commentLength,
      internalAttributes: u16(at + 36),
      externalAttributes: u32(at + 38),
      local: {
        versionNeeded: u16(localOffset + 4),
        flags: u16(localOffset + 6),
        method: u16(localOffset + 8),
        dosTime: u16(localOffset + 10),
        dosDate: u16(localOffset + 12),
        crc32: u32(localOffset + 14),
        compressedSize: u32(localOffset + 18),
        size: u32(localOffset + 22),
        extraLength: localExtraLength,
      },
      data: bytes.slice(dataStart, dataStart + compressedSize),
    });
    at += 46 + nameLength + extraLength + commentLength;
  }
  if (expectedLocal !== centralStart) contiguous = false;
  return { entries, archiveCommentLength: u16(end + 20), contiguous };
}

/** MS-DOS time and date fields of a moment, read on the UTC clock. */
export function dosTimeAndDate(moment: Date): { dosTime: number; dosDate: number } {
  return {
    dosTime:
      (moment.getUTCHours() << 11) |
      (moment.getUTCMinutes() << 5) |
      Math.floor(moment.getUTCSeconds() / 2),
    dosDate:
      ((moment.getUTCFullYear() - 1980) << 9) |
      ((moment.getUTCMonth() + 1) << 5) |
      moment.getUTCDate(),
  };
}
