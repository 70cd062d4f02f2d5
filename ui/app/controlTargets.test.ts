import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { runAction } from "../control/actions";
import { musicPlayer } from "../music";
import { createDefaultBanks, createDefaultPads } from "../state/padRecords";
import { usePads } from "../state/pads";
import { useScenes, type Scene } from "../state/scenes";
import { handEnginesToControl } from "./controlTargets";

beforeAll(handEnginesToControl);

beforeEach(() => {
  localStorage.clear();
  usePads.setState({ banks: createDefaultBanks(), bankMeta: {}, activeBank: 0 });
  useScenes.setState({ scenes: [], activeSceneId: null });
});

describe("actions on the engines the root hands over", () => {
  it("loads a scene's pads into the active bank only and marks it active", () => {
    const scenePads = createDefaultPads(16).map((pad) => ({ ...pad, label: `S${pad.id}` }));
    const scene = {
      id: "scene-1",
      name: "Finale",
      pads: scenePads,
      banks: [createDefaultPads(16), createDefaultPads(16)],
    } as Scene;
    useScenes.setState({ scenes: [scene] });
    usePads.setState({ activeBank: 2 });
    const before = usePads.getState().banks;
    runAction("scene_scene-1");
    const { banks, bankMeta } = usePads.getState();
    expect(banks[2]!.map((pad) => pad.label)).toEqual(scenePads.map((pad) => pad.label));
    expect(banks[0]).toBe(before[0]);
    expect(banks[3]).toBe(before[3]);
    expect(bankMeta[2]?.name).toBe("Finale");
    expect(useScenes.getState().activeSceneId).toBe("scene-1");

    runAction("scene_missing");
    expect(useScenes.getState().activeSceneId).toBe("scene-1");
  });

  describe("the music player's modes", () => {
    afterEach(() => {
      musicPlayer.setRepeat("none");
      musicPlayer.setShuffle(false);
    });

    it("reach the page's player", () => {
      runAction("repeat_toggle");
      runAction("shuffle_toggle");
      expect(musicPlayer.getRepeat()).toBe("all");
      expect(musicPlayer.getShuffle()).toBe(true);
    });
  });
});
