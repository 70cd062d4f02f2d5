import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from "vitest";
import type { MusicEffectControls, Settings } from "./settings";
import {
  installFailingStorage,
  loadWithDocuments,
  storedDocumentText,
  writeWaitingDocuments,
} from "./testing";

const key = "zelvano-settings-v2";

// A fresh module, as after a page load: the store reads its document as it is created.
async function loadSettings() {
  return loadWithDocuments(() => import("./settings"));
}

const storedDocument = () => JSON.parse(storedDocumentText(key)!);

type FakePlayer = { [K in keyof MusicEffectControls]: Mock<MusicEffectControls[K]> };

function fakePlayer(): FakePlayer {
  return {
    setEffectType: vi.fn(),
    setEffectDepth: vi.fn(),
    setEffectBeat: vi.fn(),
    setEffectEnabled: vi.fn(),
  };
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("the settings record", () => {
  it("starts from the defaults and writes them all, in order, at its first change", async () => {
    const { useSettings } = await loadSettings();
    expect(storedDocumentText(key)).toBeNull();
    useSettings.getState().set("hasSeenWelcome", false);
    expect(storedDocumentText(key)).toBe(
      '{"state":{"masterVolume":0.85,"musicVolume":0.85,"sfxVolume":1,"monitorVolume":0,' +
        '"duckAmount":0.3,"duckAttack":0.05,"duckRelease":0.4,"autoNext":true,' +
        '"transitionMode":"none","transitionDuration":2,"visualizer":"spectrum",' +
        '"visualizerSensitivity":1,"visualizerEnabled":true,"accent":"blue","showWaveform":true,' +
        '"showLibraryOnStartup":true,"defaultSceneId":null,' +
        '"audioOutputs":{"music":"Default","sfx":"Default","preview":"Default"},' +
        '"midiAutoDetect":true,"hasSeenWelcome":false,"effectType":"echo","effectDepth":0.5,' +
        '"effectBeat":0.5,"effectOn":false,"themeColor":"blue","customThemeColor":"#3B82F6",' +
        '"colorMode":"dark","monochromeBackgrounds":false,"hasLoadedDefaultScene":false,' +
        '"vinylStartTime":0.3,"vinylStopTime":0.5,"waveformStyle":"prism",' +
        '"quantizeEnabled":true},"version":0}',
    );
  });

  it("lays a stored document that lacks quantizeEnabled over the defaults", async () => {
    const { DEFAULT_SETTINGS } = await loadSettings();
    const { quantizeEnabled: _, ...older } = { ...DEFAULT_SETTINGS, masterVolume: 0.4 };
    localStorage.setItem(key, JSON.stringify({ state: older, version: 0 }));
    const { useSettings } = await loadSettings();
    expect(useSettings.getState().masterVolume).toBe(0.4);
    expect(useSettings.getState().quantizeEnabled).toBe(true);
  });

  it("takes a stored audioOutputs holding only music whole", async () => {
    localStorage.setItem(key, '{"state":{"audioOutputs":{"music":"USB"}},"version":0}');
    const { useSettings } = await loadSettings();
    expect(useSettings.getState().audioOutputs).toEqual({ music: "USB" });
    expect(useSettings.getState().sfxVolume).toBe(1);
  });

  it("keeps the default of a stored member of the wrong type and takes the rest", async () => {
    localStorage.setItem(
      key,
      '{"state":{"audioOutputs":null,"masterVolume":"loud","quantizeEnabled":false},"version":0}',
    );
    const { useSettings } = await loadSettings();
    expect(useSettings.getState()).toMatchObject({
      audioOutputs: { music: "Default", sfx: "Default", preview: "Default" },
      masterVolume: 0.85,
      quantizeEnabled: false,
    });
  });

  it("keeps the defaults, with the console error, for a document of version 1", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem(key, '{"state":{"musicVolume":0.1},"version":1}');
    const { useSettings } = await loadSettings();
    expect(useSettings.getState().musicVolume).toBe(0.85);
    expect(error).toHaveBeenCalledWith(
      "State loaded from storage couldn't be migrated since no migrate function was provided",
    );
    useSettings.getState().set("musicVolume", 0.6);
    expect(storedDocument()).toMatchObject({ state: { musicVolume: 0.6 }, version: 0 });
  });
});

describe("set", () => {
  it.each([
    ["effectType", "flanger", "setEffectType"],
    ["effectDepth", 0.7, "setEffectDepth"],
    ["effectBeat", 0.25, "setEffectBeat"],
    ["effectOn", true, "setEffectEnabled"],
  ] as const)("hands %s to the music player before storing it", async (field, value, method) => {
    const { forwardEffectsTo, useSettings } = await loadSettings();
    const player = fakePlayer();
    const fieldWhenCalled: unknown[] = [];
    player[method].mockImplementation(() => fieldWhenCalled.push(useSettings.getState()[field]));
    forwardEffectsTo(player);

    useSettings.getState().set(field, value);
    expect(player[method]).toHaveBeenCalledWith(value);
    expect(fieldWhenCalled).toEqual([useSettings.getInitialState()[field]]);
    expect(useSettings.getState()[field]).toBe(value);
    expect(storedDocument().state[field]).toBe(value);
  });

  it("forwards and stores again a value the field already has", async () => {
    const { forwardEffectsTo, useSettings } = await loadSettings();
    const player = fakePlayer();
    forwardEffectsTo(player);
    useSettings.getState().set("effectOn", true);
    localStorage.removeItem(key);
    useSettings.getState().set("effectOn", true);
    expect(player.setEffectEnabled).toHaveBeenCalledTimes(2);
    expect(storedDocument().state.effectOn).toBe(true);
  });

  it("stores other fields without telling the player, unchecked", async () => {
    const { forwardEffectsTo, useSettings } = await loadSettings();
    const player = fakePlayer();
    forwardEffectsTo(player);
    useSettings.getState().set("musicVolume", 0.5);
    useSettings.getState().set("audioOutputs", { music: "USB" });
    expect(useSettings.getState().musicVolume).toBe(0.5);
    expect(useSettings.getState().audioOutputs).toEqual({ music: "USB" });
    expect(Object.values(player).every((method) => method.mock.calls.length === 0)).toBe(true);
  });

  it("clamps an effect depth of 1.7 to 1, forwards the clamped value, keeps the type none", async () => {
    const { forwardEffectsTo, useSettings } = await loadSettings();
    const player = fakePlayer();
    forwardEffectsTo(player);
    useSettings.getState().set("effectDepth", 1.7);
    useSettings.getState().set("effectType", "none");
    expect(useSettings.getState()).toMatchObject({ effectDepth: 1, effectType: "none" });
    expect(player.setEffectDepth).toHaveBeenCalledWith(1);
  });

  it("adds a member that is no settings field to the state and the document", async () => {
    const { useSettings } = await loadSettings();
    const setAnything = useSettings.getState().set as (field: string, value: unknown) => void;
    setAnything("legacyFlag", 3);
    expect((useSettings.getState() as unknown as Record<string, unknown>).legacyFlag).toBe(3);
    expect(storedDocument().state.legacyFlag).toBe(3);
  });

  it("leaves the field and the document as they were when the player call fails", async () => {
    const { forwardEffectsTo, useSettings } = await loadSettings();
    useSettings.getState().set("effectBeat", 1);
    const before = storedDocumentText(key);
    const player = fakePlayer();
    player.setEffectBeat.mockImplementation(() => {
      throw new Error("no audio context");
    });
    forwardEffectsTo(player);
    expect(() => useSettings.getState().set("effectBeat", 2)).toThrow("no audio context");
    expect(useSettings.getState().effectBeat).toBe(1);
    expect(storedDocumentText(key)).toBe(before);
  });

  it("forwards nothing while reading the stored document", async () => {
    localStorage.setItem(key, '{"state":{"effectOn":true,"effectType":"reverb"},"version":0}');
    const { forwardEffectsTo, useSettings } = await loadSettings();
    const player = fakePlayer();
    forwardEffectsTo(player);
    expect(useSettings.getState()).toMatchObject({ effectOn: true, effectType: "reverb" });
    expect(player.setEffectEnabled).not.toHaveBeenCalled();
    expect(player.setEffectType).not.toHaveBeenCalled();
  });

  it("keeps a new value in memory and warns when the storage is full", async () => {
    const entries = installFailingStorage();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { useSettings } = await loadSettings();
    useSettings.getState().set("sfxVolume", 0.2);
    writeWaitingDocuments();
    expect(useSettings.getState().sfxVolume).toBe(0.2);
    expect(entries.has(key)).toBe(false);
    expect(warn).toHaveBeenCalledWith(`Storage quota exceeded for "${key}"`);
  });
});

describe("repair of damaged values", () => {
  // [field, the value as stored JSON text, what the page gets]
  const cases: Array<[keyof Settings, string, unknown]> = [
    ["themeColor", '"neon glow"', "blue"],
    ["themeColor", '"custom"', "custom"],
    ["masterVolume", "1e999", 0.85],
    ["musicVolume", "1e39", 1],
    ["sfxVolume", "-3", 0],
    ["effectBeat", "-1e999", 0.5],
    ["effectBeat", "3.5", 4],
    ["customThemeColor", '"#12345"', "#3B82F6"],
    ["customThemeColor", '"url(x)"', "#3B82F6"],
    ["customThemeColor", '"#abc"', "#abc"],
    ["transitionDuration", "-5", 1],
    ["transitionMode", '"wipe"', "none"],
    ["effectType", "7", "echo"],
    ["colorMode", '"LIGHT"', "dark"],
    ["duckAttack", "0", 0.001],
    ["vinylStopTime", "60", 5],
    ["autoNext", '"yes"', true],
    ["audioOutputs", "null", { music: "Default", sfx: "Default", preview: "Default" }],
    ["defaultSceneId", "4", null],
  ];

  it.each(cases)("reads a stored %s of %s as %j", async (field, stored, repaired) => {
    localStorage.setItem(key, `{"state":{"${field}":${stored}},"version":0}`);
    const { useSettings } = await loadSettings();
    expect(useSettings.getState()[field]).toEqual(repaired);
  });

  it.each(cases)("sets %s given %s as %j", async (field, given, repaired) => {
    const { useSettings } = await loadSettings();
    const setAnything = useSettings.getState().set as (field: string, value: unknown) => void;
    setAnything(field, JSON.parse(given));
    expect(useSettings.getState()[field]).toEqual(repaired);
  });
});
