import { describe, expect, it } from "vitest";
import { sceneRecord, scenePad } from "../../tests/helpers/sceneFixtures";
import { createDefaultPads } from "../state/padRecords";
import type { Scene } from "../state/scenes";
import {
  bankCountLabel,
  layoutSnapshot,
  matchingScenes,
  newSceneFromLayout,
  safeSceneColor,
  userPadCount,
} from "./sceneViewModel";

describe("a scene card's facts", () => {
  const withBanks = (count: number) =>
    sceneRecord({ banks: Array.from({ length: count }, () => [scenePad(0, "/a.wav")]) });

  it.each([
    ["no banks", sceneRecord({ pads: [scenePad(0, "/a.wav"), scenePad(1)] }), "1 Bank", 1],
    ["an empty bank list", sceneRecord({ pads: [scenePad(0, "/a.wav")], banks: [] }), "1 Bank", 1],
    ["one bank", withBanks(1), "1 Bank", 1],
    ["six banks", withBanks(6), "6 Banks", 6],
  ])("counts banks and user pads of a scene with %s", (_, scene, label, pads) => {
    expect(bankCountLabel(scene)).toBe(label);
    expect(userPadCount(scene)).toBe(pads);
  });

  it.each([
    ["#EC4899", "#EC4899"],
    ["#ec4899", "#ec4899"],
    ["#EC489", "#3B82F6"],
    ["red", "#3B82F6"],
    ["#EC4899; background: url(x)", "#3B82F6"],
    [undefined, "#3B82F6"],
  ])("draws the colour %j as %j", (color, drawn) => {
    expect(safeSceneColor(color)).toBe(drawn);
  });
});

describe("search", () => {
  const scenes = [
    sceneRecord({ name: "Main Set", category: "Custom" }),
    sceneRecord({ name: "Intro", category: "Tour" }),
    { ...sceneRecord({ name: "Customs Hall" }), category: undefined } as unknown as Scene,
  ];
  it.each([
    ["", ["Main Set", "Intro", "Customs Hall"]],
    ["cust", ["Main Set", "Customs Hall"]],
    ["TOUR", ["Intro"]],
    [" set", ["Main Set"]],
    ["set ", []],
  ])("%j finds %j", (search, names) => {
    expect(matchingScenes(scenes, search).map((scene) => scene.name)).toEqual(names);
  });
});

describe("a scene made from the banks", () => {
  it("snapshots the first 16 pads of every bank with exactly the pad members, and the names", () => {
    const long = createDefaultPads(20).map((pad) => ({ ...pad, peaks: [1], extra: true }));
    const pads = {
      banks: [createDefaultPads(16), long],
      bankMeta: { 1: { name: "B" } },
      activeBank: 1,
    };
    const scene = newSceneFromLayout(pads, "scene-7");
    expect(scene).toMatchObject({
      id: "scene-7",
      name: "Custom Scene",
      description: "User-created scene",
      icon: "✨",
      color: "#3B82F6",
      category: "Custom",
      bankMeta: { 1: { name: "B" } },
      tracks: [],
      shortcuts: {},
    });
    expect(scene.pads).toHaveLength(16);
    expect(Object.keys(scene.pads[0]!)).toEqual([
      "id",
      "label",
      "color",
      "icon",
      "mode",
      "source",
      "settings",
    ]);
    expect(scene.banks!.map((bank) => bank.length)).toEqual([16, 16]);
    expect(scene.pads[3]!.settings).toBe(long[3]!.settings);
    expect(layoutSnapshot({ ...pads, activeBank: 9 }).pads).toEqual([]);
  });
});
