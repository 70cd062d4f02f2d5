import { beforeEach, describe, expect, it, vi } from "vitest";
import { persistUserAudio } from "../bridge/userAudio";
import type { AudioMetadata } from "../bridge/host";
import { useLibrary, type Track } from "../state/library";
import {
  collectTracks,
  importPageFiles,
  titleFromFileName,
  TRACK_COLORS,
  trackFromMetadata,
  type ImportProgress,
} from "./libraryImport";

vi.mock("../bridge/userAudio", async (original) => ({
  ...(await original<typeof import("../bridge/userAudio")>()),
  persistUserAudio: vi.fn(async () => "asset://localhost/copy"),
}));

const track = (id: string): Track => ({
  id,
  title: id,
  artist: "",
  album: "",
  url: id,
  source: "user",
  addedAt: 0,
});

describe("an import batch", () => {
  it("keeps what was read before a failure, names the failure, and stops there", async () => {
    const progress: ImportProgress[] = [];
    const seen: string[] = [];
    const result = await collectTracks(
      ["one", "skip", "two", "broken", "three"],
      async (name) => {
        seen.push(name);
        if (name === "broken") throw "Disk full (os error 28)";
        return name === "skip" ? null : track(name);
      },
      (step) => progress.push(step),
    );
    expect(result.tracks.map((t) => t.id)).toEqual(["one", "two"]);
    expect(result.failure).toBe("Disk full (os error 28)");
    expect(seen).toEqual(["one", "skip", "two", "broken"]);
    // A left-out item still counts as done.
    expect(progress.map((step) => step.done)).toEqual([1, 2, 3]);
  });

  it("reports no failure for a batch read to the end", async () => {
    const result = await collectTracks([1, 2], async (n) => track(String(n)));
    expect(result).toEqual({ tracks: [track("1"), track("2")], failure: null });
  });
});

describe("tracks from host records", () => {
  const record = (fields: Partial<AudioMetadata>): AudioMetadata => ({
    path: "/music/x.mp3",
    name: "x.mp3",
    size: 1000,
    format: "mp3",
    duration_sec: 180,
    title: "",
    artist: "",
    album: "",
    bitrate: 128,
    sample_rate: 44100,
    cover_art: null,
    ...fields,
  });

  it("fills empty texts and colours tracks by their place in the batch", async () => {
    const tracks = await Promise.all(
      Array.from({ length: 10 }, (_, i) => trackFromMetadata(record({ title: "" }), i, 5)),
    );
    expect(tracks[0]).toMatchObject({
      title: "x.mp3",
      artist: "Unknown",
      album: "Imported",
      durationSec: 180,
      url: "/music/x.mp3",
      source: "imported",
      addedAt: 5,
    });
    expect(tracks[0]!.coverArt).toBeUndefined();
    expect(tracks.map((t) => t.color)).toEqual([...TRACK_COLORS, TRACK_COLORS[0], TRACK_COLORS[1]]);
    expect(tracks[0]!.id).toMatch(/^fs-5-0-[0-9a-z]+$/);
    expect(new Set(tracks.map((t) => t.id)).size).toBe(10);
  });

  it("keeps the tag texts when present", async () => {
    const made = await trackFromMetadata(record({ title: "   ", artist: "A", album: "B" }), 3);
    expect([made.title, made.artist, made.album, made.color]).toEqual(["   ", "A", "B", "#22C55E"]);
  });
});

describe("page imports", () => {
  beforeEach(() => useLibrary.setState({ tracks: [] }));

  it.each([
    ["my.live.take.WAV", "my.live.take"],
    ["song.mp3", "song"],
    ["noextension", "noextension"],
    ["ends.", "ends."],
    [".hidden", ".hidden"],
  ])("titles %j as %j", (name, title) => {
    expect(titleFromFileName(name)).toBe(title);
  });

  it("does nothing, and shows no progress, when no dropped file is audio", async () => {
    const progress: ImportProgress[] = [];
    const result = await importPageFiles(
      [new File(["x"], "setlist.txt"), new File(["y"], "cover.jpg")],
      (step) => progress.push(step),
    );
    expect(result).toBeNull();
    expect(progress).toEqual([]);
    expect(useLibrary.getState().tracks).toEqual([]);
  });
});

describe("page files that hold no playable audio", () => {
  beforeEach(() => {
    useLibrary.setState({ tracks: [] });
    vi.mocked(persistUserAudio).mockClear();
  });

  it.each([
    ["noise named .mp3", new File([crypto.getRandomValues(new Uint8Array(65536))], "noise.mp3")],
    ["an empty .wav", new File([], "empty.wav")],
  ])("refuses %s, says so, and copies nothing", async (_, file) => {
    const result = await importPageFiles([file]);
    expect(result).toEqual({
      tracks: [],
      failure: `${file.name} holds no audio that can be played`,
    });
    expect(persistUserAudio).not.toHaveBeenCalled();
    expect(useLibrary.getState().tracks).toEqual([]);
  });
});
