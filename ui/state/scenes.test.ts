import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDefaultPads, type Pad } from "./padRecords";
import type { SceneDraft } from "./scenes";
import { loadWithDocuments, storedDocumentText } from "./testing";

type ScenesModule = typeof import("./scenes");

// A fresh module is a fresh page load: the store reads its document as it is created.
async function loadScenes(): Promise<ScenesModule> {
  return loadWithDocuments(() => import("./scenes"));
}

const storedDocument = () => JSON.parse(storedDocumentText("zelvano-scenes-v2") ?? "null");

const now = 1700000000000;
const yearAgo = now - 365 * 24 * 3600 * 1000;

const padWithClip = (peaks?: number[]): Pad => ({
  ...createDefaultPads(1)[0]!,
  source: {
    kind: "user",
    name: "horn",
    dataUrl: "asset://localhost/horn.wav",
    duration: 0,
    size: "3 KB",
    date: "2024-05-01T10:00:00.000Z",
    badge: "audio/wav",
    ...(peaks ? { peaks } : {}),
  },
});

const draft = (extra: Partial<SceneDraft> = {}): SceneDraft => ({
  name: "Custom Scene",
  description: "User-created scene",
  icon: "✨",
  color: "#3B82F6",
  category: "Custom",
  pads: createDefaultPads(16),
  banks: [createDefaultPads(16), createDefaultPads(16)],
  bankMeta: { 0: { name: "Main" } },
  tracks: [],
  shortcuts: {},
  ...extra,
});

let scenes: ScenesModule;
const state = () => scenes.useScenes.getState();

beforeEach(async () => {
  localStorage.clear();
  vi.spyOn(Date, "now").mockReturnValue(now);
  scenes = await loadScenes();
});
afterEach(() => vi.restoreAllMocks());

describe("creating scenes", () => {
  it.each([
    ["keeps the id the record brings", { id: "scene-42" }, "scene-42"],
    ["gives a new id to a record without one", {}, undefined],
    ["gives a new id to a record whose id is null", { id: null }, undefined],
  ])("%s and returns it", (_, extra, expectedId) => {
    const id = state().createScene(draft(extra));
    if (expectedId) expect(id).toBe(expectedId);
    else expect(id).toMatch(/^[0-9a-f-]{36}$/);
    expect(state().scenes.map((scene) => scene.id)).toEqual([id]);
    expect(storedDocument().state.scenes[0].id).toBe(id);
  });

  it("stamps the current time over any creation time the record carries", () => {
    state().createScene(draft({ id: "scene-1", createdAt: yearAgo }));
    expect(state().scenes[0]!.createdAt).toBe(now);
  });

  it("appends in creation order without comparing ids, and makes no scene active", () => {
    state().createScene(draft({ id: "scene-1", name: "A" }));
    state().createScene(draft({ id: "scene-1", name: "B" }));
    expect(state().scenes.map((scene) => scene.name)).toEqual(["A", "B"]);
    expect(state().activeSceneId).toBeNull();
  });

  it("keeps a member it does not know in memory and in the saved document", () => {
    const fromFile = { ...draft({ id: "scene-7" }), origin: "tour" } as SceneDraft;
    state().createScene(fromFile);
    expect(state().scenes[0]).toHaveProperty("origin", "tour");
    expect(storedDocument().state.scenes[0].origin).toBe("tour");
  });

  it("saves a scene made by the scenes view with its members in order", () => {
    state().createScene({ id: "scene-9", ...draft({ pads: [], banks: [] }) });
    expect(storedDocumentText("zelvano-scenes-v2")).toBe(
      '{"state":{"scenes":[{"id":"scene-9","name":"Custom Scene","description":"User-created scene",' +
        '"icon":"✨","color":"#3B82F6","category":"Custom","pads":[],"banks":[],' +
        `"bankMeta":{"0":{"name":"Main"}},"tracks":[],"shortcuts":{},"createdAt":${now}}],` +
        '"activeSceneId":null},"version":0}',
    );
  });
});

describe("the stored scenes document", () => {
  it("leaves peaks out of each scene's pads on a copy, keeping them in memory", () => {
    state().createScene(draft({ id: "scene-1", pads: [padWithClip([0.2, 0.4])] }));
    const savedSource = storedDocument().state.scenes[0].pads[0].source;
    expect(savedSource).toEqual(padWithClip().source);
    expect(state().scenes[0]!.pads[0]!.source).toHaveProperty("peaks", [0.2, 0.4]);
  });

  it("comes back with the scenes and the active scene", async () => {
    state().createScene(draft({ id: "scene-1" }));
    state().setActiveScene("scene-1");

    scenes = await loadScenes();
    expect(state().activeSceneId).toBe("scene-1");
    expect(state().scenes[0]).toEqual({ ...draft(), id: "scene-1", createdAt: now });
  });
});

describe("changing scenes", () => {
  it("updates named members only, keeping pads, banks, names and creation time", () => {
    state().createScene(draft({ id: "scene-1" }));
    const before = state().scenes[0]!;
    state().updateScene("scene-1", { name: "Finale", icon: "🔥" });
    const after = state().scenes[0]!;
    expect(after).toMatchObject({ name: "Finale", icon: "🔥" });
    expect(after.pads).toBe(before.pads);
    expect(after.banks).toBe(before.banks);
    expect(after.bankMeta).toBe(before.bankMeta);
    expect(after.createdAt).toBe(now);
  });

  it.each([
    ["the active scene clears the active id", "scene-2", null],
    ["another scene keeps the active id", "scene-1", "scene-2"],
    ["an unknown id keeps everything", "scene-x", "scene-2"],
  ])("deleting %s", (_, deleted, activeAfter) => {
    state().createScene(draft({ id: "scene-1" }));
    state().createScene(draft({ id: "scene-2" }));
    state().setActiveScene("scene-2");
    state().deleteScene(deleted);
    expect(state().activeSceneId).toBe(activeAfter);
    expect(state().scenes.map((scene) => scene.id)).toEqual(
      ["scene-1", "scene-2"].filter((id) => id !== deleted),
    );
  });

  it("leaves the list as it was when updating an unknown id, and takes any id as active", () => {
    state().createScene(draft({ id: "scene-1" }));
    const before = structuredClone(state().scenes);
    state().updateScene("nope", { name: "X" });
    state().setActiveScene("nope");
    expect(state().scenes).toEqual(before);
    expect(state().activeSceneId).toBe("nope");
  });
});
