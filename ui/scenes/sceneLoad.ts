// Loading a saved scene onto the pad board, for the scenes view and the scene actions alike:
// the voices of the pads a load replaces stop first, or a looping pad would play on with no
// pad left to stop it.

import { padKey } from "../audio/padKey";
import { sfxEngine } from "../audio/sfxEngine";
import { usePads } from "../state/pads";
import { useScenes, type Scene } from "../state/scenes";
import { hasBanks } from "./sceneViewModel";

/** Stops what sounds from the pads a load is about to replace: every bank, or the one. */
function stopVoicesOf(bank: number | "all") {
  if (bank === "all") {
    sfxEngine.stopAllSfx(0.05);
    return;
  }
  for (const pad of usePads.getState().banks[bank] ?? []) {
    sfxEngine.stopSfxByPadId(padKey(bank, pad.id));
  }
}

/**
 * Loads the scene and marks it active. `layout` "whole" replaces every bank with a scene saved
 * with banks; otherwise, and for a scene of one bank, its pads replace `bank`.
 */
export function loadSceneOntoBoard(scene: Scene, bank: number, layout: "whole" | "pads"): void {
  const pads = usePads.getState();
  if (layout === "whole" && hasBanks(scene)) {
    stopVoicesOf("all");
    pads.loadSceneBanks(scene.banks, scene.name, scene.bankMeta);
  } else {
    stopVoicesOf(bank);
    pads.loadScene(bank, Array.isArray(scene.pads) ? scene.pads : [], scene.name);
  }
  useScenes.getState().setActiveScene(scene.id);
}
