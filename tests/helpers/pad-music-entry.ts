// Test-only module: pad presses with the page's own music player and pad engine, from one
// build so that they share their instances and the pads store.
export { musicPlayer } from "../../ui/music/player";
export { releasePad, triggerPad } from "../../ui/pads/padTrigger";
export { sfxEngine } from "../../ui/audio/sfxEngine";
export { usePads } from "../../ui/state/pads";
