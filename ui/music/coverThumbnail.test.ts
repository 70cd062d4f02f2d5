import { describe, expect, it } from "vitest";
import { bytesToBase64, coverFileName, decodeDataUrl, thumbnailSize } from "./coverThumbnail";

describe("cover thumbnails", () => {
  it.each([
    [640, 480, 200, 150],
    [480, 640, 150, 200],
    [3000, 3000, 200, 200],
    [201, 100, 200, 100],
    // Smaller pictures are kept at their size, never enlarged.
    [120, 90, 120, 90],
    [200, 200, 200, 200],
    // A thin strip keeps at least one pixel.
    [5000, 2, 200, 1],
    [0, 100, 0, 0],
  ])("%i×%i is stored at %i×%i", (width, height, outWidth, outHeight) => {
    const size = thumbnailSize(width, height);
    expect(size).toEqual({ width: outWidth, height: outHeight });
    expect(Math.max(size.width, size.height)).toBeLessThanOrEqual(200);
  });

  it("reads the bytes and type of a base64 data URL, JPEG when it names none", () => {
    const bytes = new Uint8Array([0xff, 0xd8, 0xff, 0x00, 0x10, 0x80]);
    const base64 = bytesToBase64(bytes);
    expect(decodeDataUrl(`data:image/png;base64,${base64}`)).toEqual({ mime: "image/png", bytes });
    expect(decodeDataUrl(`data:;base64,${base64}`)?.mime).toBe("image/jpeg");
    expect(decodeDataUrl("asset://localhost/cover.jpg")).toBeNull();
    expect(decodeDataUrl("data:image/png;base64,@@@")).toBeNull();
  });

  it("round-trips large pictures through Base64", () => {
    const bytes = new Uint8Array(300_001);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7919) & 0xff;
    const decoded = decodeDataUrl(`data:image/jpeg;base64,${bytesToBase64(bytes)}`)?.bytes;
    // Compared as buffers: an element-wise deep equality of 300 KB is slow.
    expect(decoded && Buffer.from(decoded).equals(Buffer.from(bytes))).toBe(true);
  });

  it("names a picture by its content: equal bytes share a name, a changed byte does not", () => {
    const picture = Uint8Array.from({ length: 4096 }, (_, i) => (i * 31) & 0xff);
    const copy = picture.slice();
    const changed = picture.slice();
    changed[2048] = picture[2048]! ^ 1;
    expect(coverFileName(copy)).toBe(coverFileName(picture));
    expect(coverFileName(changed)).not.toBe(coverFileName(picture));
    expect(coverFileName(picture)).toMatch(/^cover_[0-9a-f]{16}_[0-9a-z]+\.jpg$/);
  });
});
