// A few seconds around the play head, which stays in the middle, with the beat grid; dragging
// pulls the track like a record under the hand (right goes back).

import { useEffect, useRef } from "react";
import { fitCanvas } from "../lib/canvasFit";
import { clamp } from "../lib/helpers";
import { buildZoomPeaks, musicPlayer } from "../music";
import { useWindowDrag } from "../kit/controls/useWindowDrag";
import { useLibrary } from "../state/library";
import { useBoxSize, useFrameLoop } from "./useFrameLoop";
import { useTrackPeaks } from "./useTrackPeaks";
import { useWaveScene } from "./useWaveScene";
import { canvasStyle, MOVE_INTERVAL_MS, waveformBoxStyle } from "./waveformBox";
import { drawZoom } from "./waveformDraw";
import { trackIndex } from "../library/trackIndex";

const MIN_SIZE = { width: 100, height: 30 };

export function ZoomWaveform({
  trackId = null,
  height = 120,
  zoomDuration = 6,
}: {
  trackId?: string | null;
  height?: number;
  zoomDuration?: number;
}) {
  const box = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const size = useBoxSize(box, { width: 800, height }, MIN_SIZE);
  const sceneRef = useWaveScene(trackId, zoomDuration);
  const { peaks, duration: ownDuration } = useTrackPeaks(trackId, buildZoomPeaks);
  const bpm = useLibrary((state) =>
    trackId === null ? 0 : (trackIndex(state.tracks).get(trackId)?.bpm ?? 0),
  );
  const ownDurationRef = useRef(0);
  const lastFrameTime = useRef(0);
  const drag = useRef({ lastX: 0, lastTimestamp: 0, currentTime: 0 });

  useEffect(() => {
    sceneRef.current.scene.peaks = peaks;
    sceneRef.current.scene.bpm = trackId ? bpm : 0;
    ownDurationRef.current = ownDuration;
    sceneRef.current.dirty = true;
  }, [peaks, bpm, ownDuration, trackId, sceneRef]);

  // A paused or empty deck is drawn once: a canvas redrawn every frame costs a paint each frame.
  const drawnVersion = useRef(-1);
  useFrameLoop(() => {
    const surface = canvas.current;
    if (!surface) return;
    const { scene } = sceneRef.current;
    const time = musicPlayer.getCurrentTime();
    const duration = musicPlayer.getDuration();
    const gridOffset = musicPlayer.getTrack()?.gridOffset ?? 0;
    const { width, height: boxHeight, version } = size.current;
    lastFrameTime.current = time;
    if (
      !sceneRef.current.dirty &&
      version === drawnVersion.current &&
      time === scene.time &&
      duration === scene.duration &&
      gridOffset === scene.gridOffset
    ) {
      return;
    }
    scene.time = time;
    scene.duration = duration;
    scene.gridOffset = gridOffset;
    scene.width = width;
    scene.height = boxHeight;
    const fitted = fitCanvas(surface, { width, height: boxHeight });
    if (!fitted) return;
    drawZoom(fitted.ctx, scene);
    sceneRef.current.dirty = false;
    drawnVersion.current = version;
  });

  const windowDrag = useWindowDrag({
    onMove: (event) => {
      const d = drag.current;
      const duration = ownDurationRef.current;
      if (!(duration > 0)) return;
      const now = performance.now();
      const dt = now - d.lastTimestamp;
      if (dt < MOVE_INTERVAL_MS) return;
      const pixelsPerSecond = size.current.width / sceneRef.current.scene.zoomDuration;
      const delta = -(event.clientX - d.lastX) / pixelsPerSecond;
      const t = clamp(d.currentTime + delta, 0, duration);
      d.lastX = event.clientX;
      d.lastTimestamp = now;
      d.currentTime = t;
      musicPlayer.scratch(t);
    },
    onEnd: () => musicPlayer.stopScratch(),
  });

  const onMouseDown = (event: React.MouseEvent<HTMLDivElement>) => {
    if (event.button !== 0 || !(ownDurationRef.current > 0)) return;
    drag.current = {
      lastX: event.clientX,
      lastTimestamp: performance.now(),
      currentTime: lastFrameTime.current,
    };
    musicPlayer.startScratch();
    windowDrag.start();
  };

  return (
    <div
      ref={box}
      data-testid="zoom-waveform"
      style={{ ...waveformBoxStyle, height: "100%", minHeight: height, cursor: "ew-resize" }}
      onMouseDown={onMouseDown}
      onContextMenu={(event) => event.preventDefault()}
    >
      <canvas ref={canvas} style={canvasStyle} />
    </div>
  );
}
