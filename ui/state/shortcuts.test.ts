import { beforeEach, describe, expect, it } from "vitest";
import { loadWithDocuments, storedDocumentText } from "./testing";

const key = "zelvano-shortcuts-v2";

async function loadShortcuts() {
  return (await loadWithDocuments(() => import("./shortcuts"))).useShortcuts;
}

/** The 14 default bindings as the Part lists them: action, key, label. */
const defaultTable: Array<[string, string, string]> = [
  ["play_pause", " ", "Play / Pause"],
  ["stop", "Escape", "Stop"],
  ["next", "n", "Next Track"],
  ["prev", "p", "Previous Track"],
  ["stop_all", "Delete", "Stop All"],
  ["fade_out", "f", "Fade Out"],
  ["loop_toggle", "l", "Loop"],
  ["shuffle_toggle", "s", "Shuffle"],
  ["repeat_toggle", "r", "Repeat"],
  ["music_vol_up", "]", "Volume Up"],
  ["music_vol_down", "[", "Volume Down"],
  ["music_mute", "m", "Mute"],
  ["bank_next", "ArrowRight", "Next Bank"],
  ["bank_prev", "ArrowLeft", "Previous Bank"],
];
const defaultBindings = defaultTable.map(([action, key, label]) => ({
  id: action,
  action,
  key,
  label,
}));

type Store = Awaited<ReturnType<typeof loadShortcuts>>;
const binding = (store: Store, action: string) =>
  store.getState().bindings.find((candidate) => candidate.action === action);
const keyOf = (store: Store, action: string) => binding(store, action)?.key;

beforeEach(() => localStorage.clear());

describe("the shortcut bindings", () => {
  it("start as the 14 defaults with no learn target, written whole at the first change", async () => {
    const store = await loadShortcuts();
    expect(store.getState().bindings).toEqual(defaultBindings);
    expect(store.getState().learnTarget).toBeNull();
    store.getState().setLearnTarget(null);
    expect(storedDocumentText(key)).toBe(
      `{"state":{"bindings":${JSON.stringify(defaultBindings)},"learnTarget":null},"version":0}`,
    );
  });

  it("keep a stored learn target and a stored list whole across a restart", async () => {
    const first = await loadShortcuts();
    first.getState().removeBinding("stop");
    first.getState().setLearnTarget("next");
    const restarted = await loadShortcuts();
    expect(binding(restarted, "stop")).toBeUndefined();
    expect(restarted.getState().bindings).toHaveLength(13);
    expect(restarted.getState().learnTarget).toBe("next");
  });

  it("start from the defaults when the stored bindings are not a list", async () => {
    localStorage.setItem(key, '{"state":{"bindings":null,"learnTarget":"stop"},"version":0}');
    const store = await loadShortcuts();
    expect(store.getState().bindings).toEqual(defaultBindings);
    expect(store.getState().learnTarget).toBe("stop");
  });
});

describe("setBinding", () => {
  it("takes the key from the action that held it", async () => {
    const store = await loadShortcuts();
    store.getState().setBinding("next", "p");
    expect(keyOf(store, "next")).toBe("p");
    expect(keyOf(store, "prev")).toBe("");
    expect(store.getState().bindings.map((b) => b.action)).toEqual(defaultTable.map(([a]) => a));
  });

  it("appends a binding for a new action, with no label when none is given", async () => {
    const store = await loadShortcuts();
    store.getState().setBinding("pad_3", "q");
    expect(store.getState().bindings.at(-1)).toStrictEqual({
      id: "pad_3",
      action: "pad_3",
      key: "q",
    });
  });

  it.each([
    ["no label", undefined, "Play / Pause"],
    ["a null label", null, "Play / Pause"],
    ["a new label", "Go", "Go"],
  ])("rebinds an existing action with %s", async (_, label, shown) => {
    const store = await loadShortcuts();
    store.getState().setBinding("play_pause", "k", label);
    expect(binding(store, "play_pause")).toEqual({
      id: "play_pause",
      action: "play_pause",
      key: "k",
      label: shown,
    });
    expect(keyOf(store, "stop")).toBe("Escape");
  });

  it("moves a hot cue's slot key to the newer cue, leaving the first one without a key", async () => {
    const store = await loadShortcuts();
    store.getState().setBinding("cue_a", "1", "Drop");
    store.getState().setBinding("cue_b", "1", "Intro");
    expect(binding(store, "cue_a")).toEqual({
      id: "cue_a",
      action: "cue_a",
      key: "",
      label: "Drop",
    });
    expect(binding(store, "cue_b")).toEqual({
      id: "cue_b",
      action: "cue_b",
      key: "1",
      label: "Intro",
    });
  });

  it("compares keys exactly, so a shifted letter is another key", async () => {
    const store = await loadShortcuts();
    store.getState().setBinding("pad_0", "N");
    expect(keyOf(store, "next")).toBe("n");
  });

  it("with the empty key leaves the action in the list without a key", async () => {
    const store = await loadShortcuts();
    store.getState().setBinding("stop", "");
    expect(keyOf(store, "stop")).toBe("");
    expect(keyOf(store, "next")).toBe("n");
  });
});

describe("removeBinding and resetDefaults", () => {
  it("remove a default binding and bring it back", async () => {
    const store = await loadShortcuts();
    store.getState().removeBinding("stop");
    expect(store.getState().bindings.some((b) => b.key === "Escape")).toBe(false);
    store.getState().resetDefaults();
    expect(keyOf(store, "stop")).toBe("Escape");
  });

  it("reset to exactly the 14 defaults, dropping pad and cue bindings, keeping the learn target", async () => {
    const store = await loadShortcuts();
    store.getState().setBinding("pad_0", "q");
    store.getState().setBinding("cue_x", "1", "Drop");
    store.getState().setBinding("next", "p");
    store.getState().setLearnTarget("stop");
    store.getState().resetDefaults();
    expect(store.getState().bindings).toEqual(defaultBindings);
    expect(store.getState().learnTarget).toBe("stop");
  });

  it("reset a stored list of more than 14 bindings to 14", async () => {
    const stored = [...defaultBindings, { id: "pad_1", action: "pad_1", key: "w" }];
    localStorage.setItem(key, JSON.stringify({ state: { bindings: stored }, version: 0 }));
    const store = await loadShortcuts();
    expect(store.getState().bindings).toHaveLength(15);
    store.getState().resetDefaults();
    expect(store.getState().bindings).toHaveLength(14);
  });
});

describe("a stored key bound to two actions", () => {
  it("stays with the first action; the second is listed unbound", async () => {
    localStorage.setItem(
      key,
      JSON.stringify({
        state: {
          bindings: [
            { id: "stop", action: "stop", key: "KeyS" },
            { id: "next", action: "next", key: "KeyS" },
            { id: "stop", action: "prev", key: "KeyP" },
          ],
        },
        version: 0,
      }),
    );
    const bindings = (await loadShortcuts()).getState().bindings;
    expect(bindings.map(({ action, key }) => [action, key])).toEqual([
      ["stop", "KeyS"],
      ["next", ""],
      ["prev", "KeyP"],
    ]);
    expect(new Set(bindings.map(({ id }) => id)).size).toBe(3);
  });
});
