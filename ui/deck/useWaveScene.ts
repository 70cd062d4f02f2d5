// What both waveform views draw besides their peaks: the track's cues and loops, the colour
// style and the theme's primary colour, kept in one record that the frame loop reads.

import { type RefObject, useEffect, useRef } from "react";
import { cancelFrame, requestFrame } from "../lib/frameLoop";
import type { Cue, Loop } from "../state/cues";
import { useCues } from "../state/cues";
import { useSettings } from "../state/settings";
import type { ZoomScene } from "./waveformDraw";

/** The theme token's value, e.g. "217 91% 60%"; empty when unset. */
export function themeToken(name: string): string {
  return getComputedStyle(document.documentElement).getPropertyValue(name).trim();
}

const NO_CUES: readonly Cue[] = [];
const NO_LOOPS: readonly Loop[] = [];

export interface SceneRef {
  scene: ZoomScene;
  /** Set whenever something the overview draws changed; the loop clears it. */
  dirty: boolean;
}

export function useWaveScene(trackId: string | null, zoomDuration = 0): RefObject<SceneRef> {
  const cues = useCues((state) => (trackId ? state.cuesByTrack[trackId] : undefined)) ?? NO_CUES;
  const loops = useCues((state) => (trackId ? state.loopsByTrack[trackId] : undefined)) ?? NO_LOOPS;
  const style = useSettings((state) => state.waveformStyle);
  const themeColor = useSettings((state) => state.themeColor);
  const customThemeColor = useSettings((state) => state.customThemeColor);
  const colorMode = useSettings((state) => state.colorMode);
  const monochrome = useSettings((state) => state.monochromeBackgrounds);

  const ref = useRef<SceneRef>({
    scene: {
      width: 800,
      height: 0,
      peaks: null,
      duration: 0,
      time: 0,
      cues,
      loops,
      style,
      primary: "",
      zoomDuration,
      bpm: 0,
      gridOffset: 0,
    },
    dirty: true,
  });

  useEffect(() => {
    const { scene } = ref.current;
    scene.cues = cues;
    scene.loops = loops;
    scene.style = style;
    scene.zoomDuration = zoomDuration;
    ref.current.dirty = true;
  }, [cues, loops, style, zoomDuration]);

  // The theme rewrites its tokens in an effect of its own: read the colour at the next frame.
  useEffect(() => {
    const id = requestFrame(() => {
      ref.current.scene.primary = themeToken("--primary");
      ref.current.dirty = true;
    });
    return () => cancelFrame(id);
  }, [themeColor, customThemeColor, colorMode, monochrome]);

  return ref;
}
