import { describe, expect, it } from "vitest";
import {
  archiveEntryPath,
  assetFilePath,
  classifyMediaReference,
  isLocalPicture,
} from "./mediaReference";

describe("classifyMediaReference", () => {
  it.each([
    ["", "empty"],
    ["asset://localhost/%2Fhome%2Fa%2Fkick.wav", "asset-url"],
    ["http://127.0.0.1:17439/__asset/%2Fhome%2Fa%2Fkick.wav", "asset-url"],
    ["blob:http://127.0.0.1:17439/5d1c", "blob"],
    ["data:audio/wav;base64,UklGRg==", "data"],
    ["asset:audio/pad-1.wav", "archive-entry"],
    ["https://example.org/a.mp3", "web"],
    ["http://127.0.0.1:17439/assets/index.js", "web"],
    ["/home/a/Music/song.mp3", "path"],
    ["C:\\Users\\a\\song.mp3", "path"],
  ])("%s is %s", (reference, kind) => {
    expect(classifyMediaReference(reference)).toBe(kind);
  });
});

describe("paths behind references", () => {
  it.each([
    ["asset://localhost/%2Fhome%2Fa%2Fmy%20kick.wav", "/home/a/my kick.wav"],
    ["http://127.0.0.1:9/__asset/%2Fhome%2Fa%2Fmy%20kick.wav", "/home/a/my kick.wav"],
    ["asset://localhost/%E0%A4%A", null],
    ["asset:audio/x.wav", null],
    ["/plain/path.wav", null],
  ])("asset URL %s names %s", (reference, path) => {
    expect(assetFilePath(reference)).toBe(path);
  });

  it("reads an archive entry's path only from an archive reference", () => {
    expect(archiveEntryPath("asset:audio/pad 1.wav")).toBe("audio/pad 1.wav");
    expect(archiveEntryPath("asset://localhost/%2Fx.wav")).toBeNull();
  });
});

describe("pictures the page may show", () => {
  it.each([
    ["data:image/jpeg;base64,/9j/", true],
    ["asset://localhost/%2Fdata%2Fcovers%2Fa.jpg", true],
    ["http://127.0.0.1:17439/__asset/%2Fdata%2Fcovers%2Fa.jpg", true],
    ["http://localhost:9/__asset/%2Fa.jpg", true],
    ["https://example.org/__asset/%2Fa.jpg", false],
    ["https://example.org/cover.jpg", false],
    ["http://127.0.0.1:17439/cover.jpg", false],
    ["//example.org/cover.jpg", false],
    ["data:text/html,<b>x</b>", false],
    ["blob:http://127.0.0.1:9/5d1c", false],
    ["/home/a/cover.jpg", false],
    ["", false],
  ])("%s: %s", (reference, local) => {
    expect(isLocalPicture(reference)).toBe(local);
  });
});
