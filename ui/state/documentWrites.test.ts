import { afterEach, describe, expect, it, vi } from "vitest";
import type { Track } from "./library";
import { installFailingStorage, loadWithDocuments, writeWaitingDocuments } from "./testing";

/** Local storage in memory that counts the writes of each key. */
function countingStorage() {
  const writes = new Map<string, number>();
  const entries = installFailingStorage((key) => {
    writes.set(key, (writes.get(key) ?? 0) + 1);
    return null;
  });
  return { entries, writes: (key: string) => writes.get(key) ?? 0 };
}

const track = (id: string): Track => ({
  id,
  title: id,
  artist: "",
  album: "",
  url: `/music/${id}.mp3`,
  source: "imported",
  addedAt: 0,
});

afterEach(() => vi.unstubAllGlobals());

describe("document writes", () => {
  it("skip a set that leaves every saved field the very value it was", async () => {
    const storage = countingStorage();
    const { useLibrary } = await loadWithDocuments(() => import("./library"));
    const { useSettings } = await import("./settings");
    useLibrary.getState().addTracks([track("a"), track("b")]);
    useSettings.getState().set("musicVolume", 0.5);
    writeWaitingDocuments();
    expect(storage.writes("zelvano-library-v2")).toBe(1);
    expect(storage.writes("zelvano-settings-v2")).toBe(1);

    // A row click, the search text and a set from outside touch no saved field.
    useLibrary.getState().select("b");
    useLibrary.getState().setSearch("a");
    useLibrary.setState({});
    useSettings.getState().set("musicVolume", 0.5);
    writeWaitingDocuments();
    expect(storage.writes("zelvano-library-v2")).toBe(1);
    expect(storage.writes("zelvano-settings-v2")).toBe(1);

    useLibrary.getState().removeTracks(["a"]);
    writeWaitingDocuments();
    expect(storage.writes("zelvano-library-v2")).toBe(2);
    expect(JSON.parse(storage.entries.get("zelvano-library-v2")!).state.tracks).toEqual([
      track("b"),
    ]);
  });

  it("write the latest of many changes of one task once, when it ends", async () => {
    const storage = countingStorage();
    const { useSettings } = await loadWithDocuments(() => import("./settings"));
    for (let step = 1; step <= 20; step++) useSettings.getState().set("musicVolume", step / 20);
    expect(storage.writes("zelvano-settings-v2")).toBe(0);
    await vi.waitFor(() => expect(storage.writes("zelvano-settings-v2")).toBe(1));
    const stored = JSON.parse(storage.entries.get("zelvano-settings-v2")!);
    expect(stored.state.musicVolume).toBe(1);
  });

  it("start writing a store read as stored only at its first change", async () => {
    const document = { state: { tracks: [track("a")] }, version: 0 };
    const storage = countingStorage();
    storage.entries.set("zelvano-library-v2", JSON.stringify(document));
    const { useLibrary } = await loadWithDocuments(() => import("./library"));
    useLibrary.getState().select("a");
    writeWaitingDocuments();
    expect(storage.writes("zelvano-library-v2")).toBe(0);
    useLibrary.getState().addTracks([track("b")]);
    writeWaitingDocuments();
    expect(storage.writes("zelvano-library-v2")).toBe(1);
  });
});
