import { beforeEach, describe, expect, it } from "vitest";
import type { MidiBinding } from "./midi";
import { loadWithDocuments, storedDocumentText } from "./testing";

const key = "zelvano-midi-v2";

async function loadMidi() {
  return (await loadWithDocuments(() => import("./midi"))).useMidi;
}

type Control = Omit<MidiBinding, "id">;
const padController = "Launchpad Mini";
const note = (number: number, action: string, extra: Partial<Control> = {}): Control => ({
  deviceName: padController,
  kind: "note",
  number,
  channel: 9,
  action,
  ...extra,
});
const withoutIds = (bindings: MidiBinding[]) => bindings.map(({ id: _, ...rest }) => rest);
const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

beforeEach(() => localStorage.clear());

describe("the MIDI store", () => {
  it("starts empty and enabled, and saves bindings, enabled and presets only", async () => {
    const store = await loadMidi();
    expect(store.getState()).toMatchObject({
      bindings: [],
      presets: [],
      enabled: true,
      learnTarget: null,
      lastEvent: null,
    });
    store.getState().setLearnTarget("stop");
    store.getState().setLastEvent({ kind: "cc", number: 7, channel: 0, value: 64, device: "X" });
    expect(storedDocumentText(key)).toBe(
      '{"state":{"bindings":[],"enabled":true,"presets":[]},"version":0}',
    );
  });

  it("rewrites its document for every message received", async () => {
    const store = await loadMidi();
    store.getState().setEnabled(false);
    localStorage.removeItem(key);
    store.getState().setLastEvent({ kind: "note", number: 36, channel: 9, value: 0, device: "X" });
    expect(JSON.parse(storedDocumentText(key)!).state.enabled).toBe(false);
  });

  it("comes back after a restart without the pending learn", async () => {
    const first = await loadMidi();
    first.getState().setBinding(note(36, "pad_0"));
    first.getState().setEnabled(false);
    first.getState().setLearnTarget("pad_1");
    const restarted = await loadMidi();
    expect(withoutIds(restarted.getState().bindings)).toEqual([note(36, "pad_0")]);
    expect(restarted.getState().enabled).toBe(false);
    expect(restarted.getState().learnTarget).toBeNull();
  });
});

describe("setBinding", () => {
  it("removes the action's binding on another note and appends the new one last", async () => {
    const store = await loadMidi();
    store.getState().setBinding(note(40, "pad_0"));
    store.getState().setBinding(note(41, "pad_1"));
    store.getState().setBinding(note(36, "pad_0"));
    expect(withoutIds(store.getState().bindings)).toEqual([note(41, "pad_1"), note(36, "pad_0")]);
  });

  it("takes the control from the action bound to it", async () => {
    const store = await loadMidi();
    store.getState().setBinding(note(20, "stop", { kind: "cc" }));
    store.getState().setBinding(note(20, "next", { kind: "cc" }));
    expect(withoutIds(store.getState().bindings)).toEqual([note(20, "next", { kind: "cc" })]);
  });

  it.each([
    ["another channel", { channel: 1 }],
    ["another port", { deviceName: "APC40" }],
    ["a control change of the same number", { kind: "cc" as const }],
  ])("keeps a binding on %s, which is another control", async (_, other) => {
    const store = await loadMidi();
    store.getState().setBinding(note(36, "pad_0"));
    store.getState().setBinding(note(36, "pad_1", other));
    expect(store.getState().bindings).toHaveLength(2);
  });

  it("gives the binding a new id, replacing one passed in", async () => {
    const store = await loadMidi();
    store.getState().setBinding({ ...note(36, "pad_0"), id: "mine" });
    const [bound] = store.getState().bindings;
    expect(bound!.id).toMatch(uuidPattern);
    expect(Object.keys(bound!)).toEqual([
      "id",
      "deviceName",
      "kind",
      "number",
      "channel",
      "action",
    ]);
  });
});

describe("the other binding actions", () => {
  it("setAllBindings takes the list as it is, two bindings on one control included", async () => {
    const store = await loadMidi();
    const imported = [
      { id: "a", ...note(36, "pad_0") },
      { id: "b", ...note(36, "pad_1") },
    ];
    store.getState().setAllBindings(imported);
    expect(store.getState().bindings).toEqual(imported);
  });

  it("gives a repeated id a new one, so removeBinding removes one binding only", async () => {
    const store = await loadMidi();
    store.getState().setAllBindings([
      { id: "a", ...note(36, "pad_0") },
      { id: "a", ...note(37, "pad_1") },
      { id: "b", ...note(38, "pad_2") },
    ]);
    expect(new Set(store.getState().bindings.map((b) => b.id)).size).toBe(3);
    store.getState().removeBinding("a");
    expect(store.getState().bindings.map((b) => b.action)).toEqual(["pad_1", "pad_2"]);
  });
});

describe("presets", () => {
  it("keep the bindings of the moment they were saved", async () => {
    const store = await loadMidi();
    store.getState().setBinding(note(36, "pad_0"));
    store.getState().savePreset("Club");
    store.getState().setBinding(note(37, "pad_1"));
    const [preset] = store.getState().presets;
    expect(preset!.id).toMatch(uuidPattern);
    expect(withoutIds(preset!.bindings)).toEqual([note(36, "pad_0")]);
  });

  it("load as a copy that later changes leave alone", async () => {
    const store = await loadMidi();
    store.getState().setBinding(note(36, "pad_0"));
    store.getState().savePreset("Club");
    store.getState().setAllBindings([]);
    store.getState().loadPreset(store.getState().presets[0]!.id);
    expect(withoutIds(store.getState().bindings)).toEqual([note(36, "pad_0")]);
    store.getState().setBinding(note(40, "pad_2"));
    expect(store.getState().presets[0]!.bindings).toHaveLength(1);
  });

  it("loading an unknown id changes nothing but still rewrites the document", async () => {
    const store = await loadMidi();
    store.getState().setBinding(note(36, "pad_0"));
    const bindings = store.getState().bindings;
    localStorage.removeItem(key);
    store.getState().loadPreset("missing");
    expect(store.getState().bindings).toBe(bindings);
    expect(storedDocumentText(key)).not.toBeNull();
  });

  it("may share a name, and delete by id", async () => {
    const store = await loadMidi();
    store.getState().savePreset("Live");
    store.getState().savePreset("Live");
    const [first, second] = store.getState().presets;
    expect(first!.id).not.toBe(second!.id);
    store.getState().deletePreset(first!.id);
    expect(store.getState().presets).toEqual([second]);
  });
});

describe("bindings that can never fire", () => {
  it.each([
    ["note 128", { number: 128 }],
    ["note 1e300", { number: 1e300 }],
    ["channel 16", { channel: 16 }],
    ["kind sysex", { kind: "sysex" }],
  ])("are dropped when stored or set: %s", async (_, damage) => {
    const binding = {
      id: "x",
      deviceName: "Pads",
      kind: "note",
      number: 36,
      channel: 0,
      action: "stop",
    };
    localStorage.setItem(
      "zelvano-midi-v2",
      JSON.stringify({
        state: { bindings: [binding, { ...binding, id: "y", ...damage }] },
        version: 0,
      }),
    );
    const store = await loadMidi();
    expect(store.getState().bindings.map((b) => b.id)).toEqual(["x"]);
    store.getState().setBinding({ ...binding, action: "next", ...damage } as MidiBinding);
    expect(store.getState().bindings.map((b) => b.action)).toEqual(["stop"]);
  });
});
