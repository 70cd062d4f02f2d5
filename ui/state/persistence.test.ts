import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  installFailingStorage,
  loadWithDocuments,
  quotaError,
  storedDocumentText,
  writeWaitingDocuments,
} from "./testing";

type Persistence = typeof import("./persistence");

interface Sample {
  volume: number;
  outputs: Record<string, string>;
  items: Array<{ name: string; peaks?: number[] }>;
  selected: string | null;
  setVolume: (volume: number) => void;
  add: (name: string) => void;
}

// Each test gets freshly loaded modules, as after a page load.
async function loadPersistence(): Promise<Persistence> {
  return loadWithDocuments(() => import("./persistence"));
}

function createSample(persistence: Persistence, key = "sample-v1") {
  return persistence.createPersistedStore<Sample>(
    key,
    (set) => ({
      volume: 0.8,
      outputs: { music: "default", pads: "default" },
      items: [],
      selected: null,
      setVolume: (volume) => set({ volume }),
      add: (name) => set((state) => ({ items: [...state.items, { name, peaks: [1, 2] }] })),
    }),
    {
      savedFields: ["volume", "outputs", "items"],
      beforeWrite: (saved) => ({
        ...saved,
        items: saved.items?.map(({ peaks: _peaks, ...rest }) => rest),
      }),
    },
  );
}

const stored = (key = "sample-v1") => storedDocumentText(key);

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("stored documents", () => {
  it("writes the saved fields as compact {state, version} after every set, peaks removed on a copy", async () => {
    const store = createSample(await loadPersistence());
    expect(stored()).toBeNull();
    store.getState().add("kick");
    expect(stored()).toBe(
      '{"state":{"volume":0.8,"outputs":{"music":"default","pads":"default"},"items":[{"name":"kick"}]},"version":0}',
    );
    expect(store.getState().items[0]?.peaks).toEqual([1, 2]);
    store.setState({ selected: "kick" });
    expect(JSON.parse(stored()!).state).not.toHaveProperty("selected");
    store.getState().setVolume(NaN);
    expect(stored()).toContain('"volume":null');
  });

  it("lays a partial document over the defaults one level deep and keeps unknown members", async () => {
    localStorage.setItem(
      "sample-v1",
      JSON.stringify({ state: { outputs: { music: "usb" }, extra: 1 }, version: 0 }),
    );
    const state = createSample(await loadPersistence()).getState() as Sample & { extra?: number };
    expect(state.volume).toBe(0.8);
    expect(state.outputs).toEqual({ music: "usb" });
    expect(state.extra).toBe(1);
    expect(stored()).toBe(
      JSON.stringify({ state: { outputs: { music: "usb" }, extra: 1 }, version: 0 }),
    );
  });

  it.each([
    ["text that is not JSON", "{nope", false],
    ["a document without state", '{"version":0}', false],
    ["null", "null", false],
    ["another version", '{"state":{"volume":0.1},"version":1}', true],
  ])("keeps the defaults for %s", async (_, text, logsError) => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem("sample-v1", text);
    const store = createSample(await loadPersistence());
    expect(store.getState().volume).toBe(0.8);
    expect(stored()).toBe(text);
    if (logsError) {
      expect(error).toHaveBeenCalledWith(
        "State loaded from storage couldn't be migrated since no migrate function was provided",
      );
    } else {
      expect(error).not.toHaveBeenCalled();
    }
    store.getState().setVolume(0.5);
    expect(JSON.parse(stored()!)).toMatchObject({ state: { volume: 0.5 }, version: 0 });
  });

  it("keeps the default of a member stored with another shape, and takes the rest", async () => {
    localStorage.setItem(
      "sample-v1",
      JSON.stringify({
        state: { volume: null, outputs: [], items: { name: "x" }, selected: "kick" },
        version: 0,
      }),
    );
    const state = createSample(await loadPersistence()).getState();
    expect(state.volume).toBe(0.8);
    expect(state.outputs).toEqual({ music: "default", pads: "default" });
    expect(state.items).toEqual([]);
    expect(state.selected).toBe("kick");
    expect(typeof state.add).toBe("function");
  });

  it("takes a document without a version as version 0", async () => {
    localStorage.setItem("sample-v1", '{"state":{"volume":0.3}}');
    expect(createSample(await loadPersistence()).getState().volume).toBe(0.3);
  });
});

describe("a full storage", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("keeps the stored document and the change in memory, warns, and tells the listener once", async () => {
    let full = false;
    const entries = installFailingStorage(() => (full ? quotaError() : null));
    const persistence = await loadPersistence();
    const store = createSample(persistence);
    store.getState().add("kick");
    writeWaitingDocuments();
    const lastFitted = entries.get("sample-v1");
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const heard: string[] = [];
    persistence.onStorageFull((key) => heard.push(key));

    full = true;
    store.getState().add("snare");
    store.getState().add("hat");
    writeWaitingDocuments();

    expect(store.getState().items.map((item) => item.name)).toEqual(["kick", "snare", "hat"]);
    expect(entries.get("sample-v1")).toBe(lastFitted);
    expect(warn).toHaveBeenCalledWith('Storage quota exceeded for "sample-v1"');
    expect(heard).toEqual(["sample-v1"]);
  });

  it("delivers a key that filled up before anyone listened", async () => {
    installFailingStorage(quotaError);
    const persistence = await loadPersistence();
    const store = createSample(persistence);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    store.getState().setVolume(0.2);
    writeWaitingDocuments();
    const heard: string[] = [];
    persistence.onStorageFull((key) => heard.push(key));
    expect(heard).toEqual(["sample-v1"]);
  });

  it("tells a caller whether a change was stored, and reports the key again once a write fits", async () => {
    let full = false;
    installFailingStorage(() => (full ? quotaError() : null));
    const persistence = await loadPersistence();
    const store = createSample(persistence);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const heard: string[] = [];
    persistence.onStorageFull((key) => heard.push(key));

    expect(persistence.changeStored("sample-v1", () => store.getState().add("kick"))).toBe(true);
    full = true;
    expect(persistence.changeStored("sample-v1", () => store.getState().add("snare"))).toBe(false);
    expect(persistence.changeStored("sample-v1", () => store.getState().add("hat"))).toBe(false);
    full = false;
    store.getState().setVolume(0.3);
    writeWaitingDocuments();
    full = true;
    store.getState().setVolume(0.4);
    writeWaitingDocuments();
    expect(heard).toEqual(["sample-v1", "sample-v1"]);
  });

  it("logs other write failures and keeps the change in memory", async () => {
    installFailingStorage(() => new DOMException("denied", "SecurityError"));
    const store = createSample(await loadPersistence());
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    store.getState().setVolume(0.1);
    writeWaitingDocuments();
    expect(store.getState().volume).toBe(0.1);
    expect(error).toHaveBeenCalledWith(
      'Could not store "sample-v1":',
      expect.objectContaining({ message: "denied" }),
    );
  });
});

describe("the one-time storage reset", () => {
  it("clears old documents, sets the marker and writes every store's state back", async () => {
    localStorage.setItem("sample-v1", '{"state":{"volume":0.4},"version":0}');
    localStorage.setItem("old-pads-v2", "{}");
    const persistence = await loadPersistence();
    const store = createSample(persistence);
    persistence.resetStorageOnce();
    expect(storedDocumentText("old-pads-v2")).toBeNull();
    expect(storedDocumentText("zelvano-cleaned-v2")).toBe("true");
    expect(store.getState().volume).toBe(0.4);
    expect(JSON.parse(stored()!).state.volume).toBe(0.4);
  });

  it.each(["true", "yes"])("does nothing when the marker holds %s", async (marker) => {
    localStorage.setItem("zelvano-cleaned-v2", marker);
    localStorage.setItem("old-pads-v2", "{}");
    const persistence = await loadPersistence();
    createSample(persistence);
    persistence.resetStorageOnce();
    expect(storedDocumentText("old-pads-v2")).toBe("{}");
  });
});
