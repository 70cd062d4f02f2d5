import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadWithDocuments, storedDocumentText } from "./testing";

type PlaylistsModule = typeof import("./playlists");

// A fresh module is a fresh page load: the store reads its document as it is created.
async function loadPlaylists(): Promise<PlaylistsModule> {
  return loadWithDocuments(() => import("./playlists"));
}

const storedText = () => storedDocumentText("zelvano-playlists-v2");

let playlists: PlaylistsModule;
const state = () => playlists.usePlaylists.getState();

beforeEach(async () => {
  localStorage.clear();
  playlists = await loadPlaylists();
});
afterEach(() => vi.restoreAllMocks());

describe("the stored playlists document", () => {
  it("saves every member in its declared order", () => {
    expect(storedText()).toBeNull();
    state().setPanelMode("playlist");
    expect(storedText()).toBe(
      '{"state":{"folders":[],"playlists":[],"activePlaylistId":null,"search":"",' +
        '"panelMode":"playlist","queue":[],"queueIndex":-1,"isPlaying":false},"version":0}',
    );
  });

  it("comes back with the queue and its position, and a saved playing flag cleared", async () => {
    state().setQueue(["a", "b", "c"], 2);
    state().setIsPlaying(true);
    const id = state().createPlaylist("Warm-up");

    playlists = await loadPlaylists();
    expect(state()).toMatchObject({
      queue: ["a", "b", "c"],
      queueIndex: 2,
      isPlaying: false,
      activePlaylistId: id,
    });
  });
});

describe("the queue", () => {
  it("makes the first entry current when ids arrive in an empty queue, and ignores an empty list", () => {
    state().addToQueue(["a", "b", "c"]);
    expect(state()).toMatchObject({ queue: ["a", "b", "c"], queueIndex: 0 });
    state().addToQueue([]);
    expect(state()).toMatchObject({ queue: ["a", "b", "c"], queueIndex: 0 });
  });

  it("keeps the current position when appending to a queue that has one", () => {
    state().setQueue(["a", "b"], 1);
    state().addToQueue(["b"]);
    expect(state()).toMatchObject({ queue: ["a", "b", "b"], queueIndex: 1 });
  });

  it("keeps -1 when an empty list is added to an empty queue", () => {
    state().addToQueue([]);
    expect(state()).toMatchObject({ queue: [], queueIndex: -1 });
  });

  it.each([
    ["an entry before the current one", "ABCD", 2, 0, "BCD", 1],
    ["the current entry", "ABCD", 2, 2, "ABD", 2],
    ["an entry after the current one", "ABCD", 2, 3, "ABC", 2],
    ["the current last entry", "AB", 1, 1, "A", 0],
    ["the only entry", "A", 0, 0, "", -1],
    ["an entry while none is current", "AB", -1, 0, "B", -1],
    ["a position past the end", "ABC", 1, 3, "ABC", 1],
    ["a negative position", "ABC", 1, -1, "ABC", 1],
  ])("removing %s", (_, queue, index, position, left, indexAfter) => {
    state().setQueue([...queue], index);
    state().removeFromQueue(position);
    expect(state().queue.join("")).toBe(left);
    expect(state().queueIndex).toBe(indexAfter);
  });

  it.each([
    ["follows the current track", "ABC", 0, "CAB", 1],
    ["moves to the first occurrence of a repeated current track", "ABA", 2, "BAA", 1],
    ["gives -1 when the new order lacks the current track", "ABC", 1, "AC", -1],
    ["keeps -1 when nothing was current", "ABC", -1, "CBA", -1],
  ])("reordering %s", (_, queue, index, order, indexAfter) => {
    state().setQueue([...queue], index);
    state().reorderQueue([...order]);
    expect(state().queue.join("")).toBe(order);
    expect(state().queueIndex).toBe(indexAfter);
  });

  it("takes a queue and a position unchecked, the position defaulting to 0, and clears to -1", () => {
    state().setQueue(["a", "b"]);
    expect(state().queueIndex).toBe(0);
    state().setQueueIndex(7);
    expect(state().queueIndex).toBe(7);
    state().clearQueue();
    expect(state()).toMatchObject({ queue: [], queueIndex: -1 });
  });
});

describe("playlists", () => {
  it("creates a playlist as the active one and can fill it straight after", () => {
    vi.spyOn(Date, "now").mockReturnValue(1700000000000);
    const first = state().createPlaylist("First");
    const second = state().createPlaylist("Second", "folder-1");
    state().addToPlaylist(second, ["t1", "t1"]);

    expect(first).not.toBe(second);
    expect(state().activePlaylistId).toBe(second);
    expect(state().playlists[0]).toEqual({
      id: first,
      name: "First",
      color: "#3B82F6",
      folderId: null,
      items: [],
      createdAt: 1700000000000,
    });
    const items = state().playlists[1]!.items;
    expect(items.map((item) => item.trackId)).toEqual(["t1", "t1"]);
    expect(items[0]!.id).not.toBe(items[1]!.id);
    expect(items[0]!.addedAt).toBe(1700000000000);
  });

  it.each([
    ["the active playlist clears the active id", 1, null],
    ["another playlist keeps the active id", 0, "active"],
  ])("deleting %s", (_, deleted, activeAfter) => {
    const ids = [state().createPlaylist("Other"), state().createPlaylist("Active")];
    state().deletePlaylist(ids[deleted]!);
    expect(state().playlists).toHaveLength(1);
    expect(state().activePlaylistId).toBe(activeAfter && ids[1]);
  });

  it("renames untrimmed, removes and reorders entries, and moves to a folder", () => {
    const id = state().createPlaylist("Set");
    state().addToPlaylist(id, ["a", "b", "c"]);
    const [a, b, c] = state().playlists[0]!.items;

    state().renamePlaylist(id, "  Late set ");
    state().removeFromPlaylist(id, b!.id);
    state().reorderPlaylist(id, [c!, a!]);
    state().movePlaylistToFolder(id, "folder-9");

    expect(state().playlists[0]).toMatchObject({
      name: "  Late set ",
      items: [c, a],
      folderId: "folder-9",
    });
  });

  it("creates a folder with the default colour and returns its id", () => {
    const id = state().createFolder("Shows");
    state().createFolder("Red", "#EF4444");
    expect(state().folders).toEqual([
      { id, name: "Shows", color: "#3B82F6" },
      { id: expect.any(String), name: "Red", color: "#EF4444" },
    ]);
  });

  it.each([
    ["renamePlaylist", () => state().renamePlaylist("nope", "x")],
    ["addToPlaylist", () => state().addToPlaylist("nope", ["a"])],
    ["removeFromPlaylist", () => state().removeFromPlaylist("nope", "i")],
    ["reorderPlaylist", () => state().reorderPlaylist("nope", [])],
    ["movePlaylistToFolder", () => state().movePlaylistToFolder("nope", "f")],
    ["deletePlaylist", () => state().deletePlaylist("nope")],
  ])("%s with an unknown playlist id leaves the playlists as they were", (_, act) => {
    const id = state().createPlaylist("Set");
    state().addToPlaylist(id, ["a"]);
    const before = structuredClone(state().playlists);
    act();
    expect(state().playlists).toEqual(before);
    expect(state().activePlaylistId).toBe(id);
  });
});

describe("stored ids", () => {
  it("renumber a repeated playlist, folder or item id; the first record and references keep it", async () => {
    const item = (id: string, trackId: string) => ({ id, trackId, addedAt: 1 });
    const list = (id: string, name: string) => ({
      id,
      name,
      color: "#fff",
      folderId: "f",
      createdAt: 1,
      items: [item("i", "t1"), item("i", "t2")],
    });
    localStorage.setItem(
      "zelvano-playlists-v2",
      JSON.stringify({
        state: {
          folders: [
            { id: "f", name: "A", color: "#fff" },
            { id: "f", name: "B", color: "#fff" },
          ],
          playlists: [list("p", "One"), list("p", "Two")],
          activePlaylistId: "p",
        },
        version: 0,
      }),
    );
    playlists = await loadPlaylists();
    const { folders, playlists: lists, activePlaylistId } = state();
    expect(folders[0]!.id).toBe("f");
    expect(folders[1]!.id).not.toBe("f");
    expect(lists.map((playlist) => playlist.id)[0]).toBe("p");
    expect(lists[1]!.id).not.toBe("p");
    expect(lists[0]!.items.map((entry) => entry.id)[0]).toBe("i");
    expect(lists[0]!.items[1]!.id).not.toBe("i");
    expect(activePlaylistId).toBe("p");
    state().deletePlaylist("p");
    expect(state().playlists.map((playlist) => playlist.name)).toEqual(["Two"]);
  });
});
