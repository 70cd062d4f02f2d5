import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { backUpDocument, canBackUpDocuments } from "./documentBackups";
import { createDefaultPad, createDefaultPads } from "./padRecords";
import { loadWithDocuments, storedDocumentText, writeWaitingDocuments } from "./testing";

// The host's file access does not run here; what reaches it is what matters.
vi.mock("./documentBackups", () => ({
  canBackUpDocuments: vi.fn(() => true),
  backUpDocument: vi.fn(async () => true),
}));

interface StoreUnderTest {
  getState: () => object;
  setState: (partial: object) => void;
}

const stores: Array<[string, string, () => Promise<StoreUnderTest>]> = [
  ["library", "zelvano-library-v2", async () => (await import("./library")).useLibrary],
  ["pads", "zelvano-pads-v3", async () => (await import("./pads")).usePads],
  ["playlists", "zelvano-playlists-v2", async () => (await import("./playlists")).usePlaylists],
  ["scenes", "zelvano-scenes-v2", async () => (await import("./scenes")).useScenes],
  ["cues", "zelvano-cues-v2", async () => (await import("./cues")).useCues],
  ["shortcuts", "zelvano-shortcuts-v2", async () => (await import("./shortcuts")).useShortcuts],
  ["midi", "zelvano-midi-v2", async () => (await import("./midi")).useMidi],
  ["settings", "zelvano-settings-v2", async () => (await import("./settings")).useSettings],
  ["layout", "zelvano-layout-v2", async () => (await import("./layout")).useLayout],
];

const dataOf = (state: object) =>
  Object.fromEntries(Object.entries(state).filter(([, value]) => typeof value !== "function"));

async function defaultsOf(load: () => Promise<StoreUnderTest>) {
  localStorage.clear();
  return dataOf((await loadWithDocuments(load)).getState());
}

/** Every data member of the defaults stored as a value of another type. */
function everyMemberMistyped(defaults: object) {
  return Object.fromEntries(
    Object.entries(defaults).map(([key, value]) => [
      key,
      typeof value === "string" || value === null ? 7 : "x",
    ]),
  );
}

beforeEach(() => {
  localStorage.clear();
  vi.mocked(backUpDocument).mockReset().mockResolvedValue(true);
  vi.mocked(canBackUpDocuments).mockReturnValue(true);
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe.each(stores)("the %s store", (_, key, load) => {
  it.each([
    ["null", "null"],
    ["a state that is null", '{"state":null,"version":0}'],
    ["a list with no state", "[1]"],
    ["a state that is a list", '{"state":[1],"version":0}'],
    ["text that is not JSON", '{"state":{'],
    ["another version", '{"state":{},"version":3}'],
    ["every member of another type", "mistyped"],
  ])(
    "starts from its defaults with %s, and saves the replaced text aside once",
    async (_, text) => {
      const defaults = await defaultsOf(load);
      const stored =
        text === "mistyped" ? JSON.stringify({ state: everyMemberMistyped(defaults) }) : text;
      localStorage.clear();
      let backedUpNow = () => {};
      vi.mocked(backUpDocument).mockImplementation(
        () => new Promise<boolean>((done) => (backedUpNow = () => done(true))),
      );
      const store = await loadWithDocuments(load, { [key]: stored });
      expect(dataOf(store.getState())).toEqual(defaults);

      store.setState({});
      store.setState({});
      writeWaitingDocuments();
      expect(vi.mocked(backUpDocument).mock.calls).toEqual([[key, stored]]);
      // Not replaced before it is saved aside; then the latest state is written.
      expect(storedDocumentText(key)).toBe(stored);
      backedUpNow();
      await vi.waitFor(() => expect(storedDocumentText(key)).not.toBe(stored));
      expect(JSON.parse(storedDocumentText(key)!)).toMatchObject({ version: 0 });
    },
  );
});

describe("damage below the top level takes the default of the damaged element only", () => {
  const cases: Array<[string, string, unknown, (state: Record<string, unknown>) => void]> = [
    [
      "a pad without source or settings",
      "pads",
      { banks: [[{ id: 0 }]] },
      (state) => expect(state.banks).toEqual([[createDefaultPad(0)]]),
    ],
    [
      "banks that are not lists",
      "pads",
      { banks: [null, [], "x"], activeBank: 2 },
      (state) => {
        expect(state.banks).toEqual([createDefaultPads(16), [], createDefaultPads(16)]);
        expect(state.activeBank).toBe(2);
      },
    ],
    [
      "a pad's damaged members, names and active bank",
      "pads",
      {
        banks: [
          [
            "x",
            {
              id: 3,
              label: "Horn",
              mode: "warp",
              source: { kind: "user", name: "horn", dataUrl: "/s/horn.wav", size: 4 },
              settings: { volume: "loud", pitch: 1.5, endOffset: null },
            },
          ],
        ],
        bankMeta: { 0: { name: 5, colour: "red" }, 1: "x", 2: { name: "Hits" } },
        activeBank: -1,
      },
      (state) => {
        const [first, horn] = (state.banks as Array<Array<Record<string, unknown>>>)[0]!;
        expect(first).toEqual(createDefaultPad(0));
        expect(horn).toMatchObject({ id: 3, label: "Horn", mode: "one_shot" });
        expect(horn!.source).toEqual({
          kind: "user",
          name: "horn",
          dataUrl: "/s/horn.wav",
          duration: 0,
          size: "",
          date: "",
          badge: "audio",
        });
        expect(horn!.settings).toEqual({ ...createDefaultPad(3).settings, pitch: 1.5 });
        expect(state.bankMeta).toEqual({ 0: { colour: "red" }, 2: { name: "Hits" } });
        expect(state.activeBank).toBe(0);
      },
    ],
    [
      "a scene whose pads are not a list and an active id that is not text",
      "scenes",
      { scenes: [{ id: 5, pads: null }], activeSceneId: {} },
      (state) => {
        const [scene] = state.scenes as Array<Record<string, unknown>>;
        expect(scene).toMatchObject({ pads: [], tracks: [], shortcuts: {} });
        expect(typeof scene!.id).toBe("string");
        expect(state.activeSceneId).toBeNull();
      },
    ],
    [
      "scenes that are no records, a bank that is not a list, names that are not records",
      "scenes",
      {
        scenes: [
          null,
          "x",
          { id: "s", name: "Set", pads: [7], banks: [null], bankMeta: "x", extra: 1 },
        ],
        activeSceneId: "s",
      },
      (state) => {
        expect(state.scenes).toEqual([
          expect.objectContaining({
            id: "s",
            name: "Set",
            pads: [createDefaultPad(0)],
            banks: [createDefaultPads(16)],
            bankMeta: {},
            extra: 1,
          }),
        ]);
        expect(state.activeSceneId).toBe("s");
      },
    ],
    [
      "tracks that are no records or carry mistyped members",
      "library",
      { tracks: [null, { id: 1, title: "Song", url: "/m/a.mp3", bpm: "fast", label: "Live" }] },
      (state) => {
        const [track] = state.tracks as Array<Record<string, unknown>>;
        expect(state.tracks).toHaveLength(1);
        expect(track).toMatchObject({
          title: "Song",
          url: "/m/a.mp3",
          label: "Live",
          source: "user",
        });
        expect(typeof track!.id).toBe("string");
        expect(track).not.toHaveProperty("bpm");
      },
    ],
    [
      "playlist items, queue entries and a queue position that are damaged",
      "playlists",
      {
        playlists: [
          { id: "p", name: "P", items: [{ id: "i", trackId: "t" }, { trackId: 7 }, null] },
        ],
        queue: ["a", 3, "b"],
        queueIndex: 5,
        panelMode: "grid",
      },
      (state) => {
        const [playlist] = state.playlists as Array<Record<string, unknown>>;
        expect(playlist!.items).toEqual([{ id: "i", trackId: "t", addedAt: 0 }]);
        expect(state.queue).toEqual(["a", "b"]);
        expect(state.queueIndex).toBe(-1);
        expect(state.panelMode).toBe("queue");
      },
    ],
    [
      "cue lists that are not lists and cues without a time",
      "cues",
      {
        cuesByTrack: { t: [{ id: "c", time: "x", name: "Drop" }, null], u: "x" },
        currentTrackId: 4,
      },
      (state) => {
        expect(state.cuesByTrack).toEqual({
          t: [{ id: "c", time: 0, name: "Drop", color: "#3B82F6" }],
        });
        expect(state.currentTrackId).toBeNull();
      },
    ],
    [
      "shortcut bindings without an action or with a key that is not text",
      "shortcuts",
      { bindings: [{ action: "stop", key: 3 }, { key: "x" }, "y"], learnTarget: {} },
      (state) => {
        expect(state.bindings).toEqual([{ id: "stop", action: "stop", key: "" }]);
        expect(state.learnTarget).toBeNull();
      },
    ],
    [
      "MIDI bindings outside any channel and presets without a binding list",
      "midi",
      {
        bindings: [
          { id: "a", action: "stop", number: 1, channel: 20 },
          { id: "b", action: "play_pause", number: 60, channel: 0, kind: "note", deviceName: "X" },
        ],
        presets: [{ id: "p", name: "Mine", bindings: "x" }, 4],
      },
      (state) => {
        expect(state.bindings).toEqual([
          { id: "b", action: "play_pause", number: 60, channel: 0, kind: "note", deviceName: "X" },
        ]);
        expect(state.presets).toEqual([{ id: "p", name: "Mine", bindings: [] }]);
      },
    ],
    [
      "an output name that is not text",
      "settings",
      { audioOutputs: { music: 5, sfx: "USB" }, masterVolume: 0.5 },
      (state) => {
        expect(state.audioOutputs).toEqual({ sfx: "USB" });
        expect(state.masterVolume).toBe(0.5);
      },
    ],
  ];

  it.each(cases)("%s", async (_, name, documentState, check) => {
    const [, key, load] = stores.find(([storeName]) => storeName === name)!;
    const store = await loadWithDocuments(load, { [key]: { state: documentState, version: 0 } });
    check(store.getState() as Record<string, unknown>);
    // The first write of the store, which used to throw and keep the page from starting.
    expect(() => store.setState({})).not.toThrow();
    expect(JSON.parse(storedDocumentText(key)!).version).toBe(0);
  });
});

describe("a document read whole is not saved aside; one whose members are repaired is", () => {
  const cases: Array<[string, string, object, boolean]> = [
    ["settings as written", "settings", { masterVolume: 0.4, hasSeenWelcome: true }, false],
    ["settings older than a field", "settings", { musicVolume: 0.2 }, false],
    ["playlists stored while playing", "playlists", { isPlaying: true, queue: ["a"] }, false],
    ["a repaired volume", "settings", { masterVolume: 7 }, true],
    ["pads with wrong-case members", "pads", { Banks: [], ActiveBank: 1 }, true],
    ["a MIDI binding that goes", "midi", { bindings: [{ id: "b", action: 3 }] }, true],
  ];

  it.each(cases)("%s", async (_, name, state, backedUp) => {
    const [, key, load] = stores.find(([storeName]) => storeName === name)!;
    await loadWithDocuments(load, { [key]: JSON.stringify({ state, version: 0 }) });
    expect(vi.mocked(backUpDocument).mock.calls).toEqual(
      backedUp ? [[key, JSON.stringify({ state, version: 0 })]] : [],
    );
  });
});
