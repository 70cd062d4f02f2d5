import { afterEach, describe, expect, it, vi } from "vitest";
import type { HostInternals } from "../runtime/core";

type UserAudio = typeof import("./userAudio");

const appDataDir = "/data/com.korvane.zelvano";
const folder = `${appDataDir}/user_media`;

/** The app data folder as the fake runtime holds it: files by path, folders made, failures. */
interface FakeDisk {
  files: Map<string, Uint8Array>;
  folders: string[];
}

/** Stands in for ui/runtime's path, fs and core modules over an in-memory disk. */
function installFakeRuntime({
  existing = [] as string[],
  mkdirFails = false,
  writeFails = false,
} = {}): FakeDisk {
  const disk: FakeDisk = {
    files: new Map(existing.map((path) => [path, new Uint8Array()])),
    folders: [],
  };
  vi.doMock("../runtime/path", () => ({
    appDataDir: async () => appDataDir,
    join: async (...parts: string[]) => parts.join("/"),
  }));
  vi.doMock("../runtime/fs", () => ({
    mkdir: async (path: string) => {
      if (mkdirFails) throw "File exists (os error 17)";
      disk.folders.push(path);
      return null;
    },
    exists: async (path: string) => disk.files.has(path),
    writeFile: async (path: string, data: Uint8Array) => {
      if (writeFails) throw "No such file or directory (os error 2)";
      disk.files.set(path, data);
      return null;
    },
  }));
  vi.doMock("../runtime/core", () => ({
    convertFileSrc: (path: string) => `asset://localhost/${encodeURIComponent(path)}`,
  }));
  return disk;
}

async function loadUserAudio({ inHost }: { inHost: boolean }): Promise<UserAudio> {
  vi.resetModules();
  if (inHost) window.__ZELVANO_INTERNALS__ = { label: "main" } as HostInternals;
  return import("./userAudio");
}

const audioFile = (name: string) => new File([new Uint8Array([82, 73, 70, 70, 0, 255])], name);
const copiedNames = (disk: FakeDisk) => [...disk.files.keys()].map((path) => path.split("/").pop());

afterEach(() => {
  delete window.__ZELVANO_INTERNALS__;
  for (const module of ["../runtime/path", "../runtime/fs", "../runtime/core"]) {
    vi.doUnmock(module);
  }
  vi.restoreAllMocks();
});

describe("the name of a copy", () => {
  it.each([
    ["Song.MP3", "MP3"],
    ["take1", "wav"],
    ["take1.", "wav"],
    ["a.b.flac", "flac"],
    [".ogg", "ogg"],
    ["scene/pads/../kick", "wav"],
    ["clip.m4a?download=1", "wav"],
    ["clip.averylongext", "wav"],
    ["clip.wäv", "wav"],
  ])("takes %s to the extension %s", async (name, extension) => {
    const { userMediaExtension } = await loadUserAudio({ inHost: false });
    expect(userMediaExtension(name)).toBe(extension);
  });

  it("is media_, the time in ms, _, at most six base-36 characters, and the extension", async () => {
    const { userMediaFileName } = await loadUserAudio({ inHost: false });
    expect(userMediaFileName("Song.MP3", 1_700_000_000_123)).toMatch(
      /^media_1700000000123_[0-9a-z]{1,6}\.MP3$/,
    );
    vi.spyOn(Math, "random").mockReturnValue(0.5);
    expect(userMediaFileName("take1", 5)).toBe("media_5_i.wav");
  });
});

describe("persistUserAudio", () => {
  it("gives a blob: URL in a plain browser and touches no disk", async () => {
    const disk = installFakeRuntime();
    const { persistUserAudio } = await loadUserAudio({ inHost: false });
    expect(await persistUserAudio(audioFile("Song.MP3"))).toMatch(/^blob:/);
    expect(disk.files.size + disk.folders.length).toBe(0);
  });

  it("copies the bytes into user_media and gives the copy's asset URL", async () => {
    const disk = installFakeRuntime();
    const { persistUserAudio } = await loadUserAudio({ inHost: true });
    const reference = await persistUserAudio(audioFile("Song.MP3"));
    const [path] = [...disk.files.keys()];
    expect(path).toMatch(new RegExp(`^${folder}/media_\\d+_[0-9a-z]{1,6}\\.MP3$`));
    expect(reference).toBe(`asset://localhost/${encodeURIComponent(path!)}`);
    expect([...disk.files.get(path!)!]).toEqual([82, 73, 70, 70, 0, 255]);
    expect(disk.folders).toEqual([folder]);
  });

  it("makes a new copy each time, never replacing one", async () => {
    const disk = installFakeRuntime();
    const { persistUserAudio } = await loadUserAudio({ inHost: true });
    const first = await persistUserAudio(audioFile("take1"));
    const second = await persistUserAudio(audioFile("take1."));
    expect(first).not.toBe(second);
    expect(copiedNames(disk)).toEqual([
      expect.stringMatching(/\.wav$/),
      expect.stringMatching(/\.wav$/),
    ]);
  });

  it("picks another name when the first one is taken", async () => {
    vi.spyOn(Date, "now").mockReturnValue(1000);
    vi.spyOn(Math, "random").mockReturnValueOnce(0.5).mockReturnValueOnce(0.25);
    const taken = `${folder}/media_1000_i.wav`;
    const disk = installFakeRuntime({ existing: [taken] });
    const { persistUserAudio } = await loadUserAudio({ inHost: true });
    await persistUserAudio(audioFile("take1"));
    expect(disk.files.get(taken)).toEqual(new Uint8Array());
    expect(copiedNames(disk)).toEqual(["media_1000_i.wav", "media_1000_9.wav"]);
  });

  it("still copies when the folder cannot be made", async () => {
    const disk = installFakeRuntime({ mkdirFails: true });
    const error = vi.spyOn(console, "error");
    const { persistUserAudio } = await loadUserAudio({ inHost: true });
    expect(await persistUserAudio(audioFile("kick.wav"))).toMatch(/^asset:/);
    expect(disk.files.size).toBe(1);
    expect(error).not.toHaveBeenCalled();
  });

  it("falls back to a blob: URL with the console error when writing fails", async () => {
    installFakeRuntime({ writeFails: true });
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { persistUserAudio } = await loadUserAudio({ inHost: true });
    expect(await persistUserAudio(audioFile("kick.wav"))).toMatch(/^blob:/);
    expect(error).toHaveBeenCalledWith(
      "Failed to persist user audio, falling back to blob:",
      "No such file or directory (os error 2)",
    );
  });
});
