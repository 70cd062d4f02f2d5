// Control imports no engine; the root, which may import them all, hands them over.

import { setActionTargets } from "../control/actions";
import { musicPlayer } from "../music";
import { releasePad, triggerPad } from "../pads/padTrigger";
import { loadSceneOntoBoard } from "../scenes/sceneLoad";

/** Gives the dispatcher its engines; runs once, before the first render installs any input. */
export function handEnginesToControl(): void {
  setActionTargets({
    pads: { triggerPad, releasePad },
    player: musicPlayer,
    loadScene: loadSceneOntoBoard,
  });
}
