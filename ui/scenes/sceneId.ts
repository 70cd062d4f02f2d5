// Scene ids are "scene-" and a time in milliseconds. Two scenes made within one millisecond
// (two small files imported back to back) would share one, so a taken time moves on by one.

import { useScenes } from "../state/scenes";

/** "scene-" + the current time in ms, or the next later millisecond no scene has taken. */
export function newSceneId(): string {
  const taken = new Set(useScenes.getState().scenes.map((scene) => scene.id));
  let time = Date.now();
  while (taken.has(`scene-${time}`)) time++;
  return `scene-${time}`;
}
