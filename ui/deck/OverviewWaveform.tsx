// The whole loaded track in one strip: press to move the play position, drag to scratch,
// right-click to add a cue at the pointer (on the beat grid while quantize is on).

import { useCallback, useEffect, useRef, useState } from "react";
import { fitCanvas, pixelRatio } from "../lib/canvasFit";
import { clamp, formatTime } from "../lib/helpers";
import { buildOverviewPeaks, musicPlayer } from "../music";
import { nextCueNameAndColor, useCues } from "../state/cues";
import { useWindowDrag } from "../kit/controls/useWindowDrag";
import { useLibrary } from "../state/library";
import { gridSnap } from "./beatGrid";
import { useBoxSize, useFrameLoop } from "./useFrameLoop";
import { useTrackPeaks } from "./useTrackPeaks";
import { useWaveScene } from "./useWaveScene";
import { canvasStyle, MOVE_INTERVAL_MS, waveformBoxStyle } from "./waveformBox";
import { drawOverview, overviewHeadPixel } from "./waveformDraw";

const MIN_SIZE = { width: 100, height: 30 };

interface Drag {
  lastTimestamp: number;
  rectWidth: number;
  rectLeft: number;
}

export function OverviewWaveform({
  trackId = null,
  height = 110,
}: {
  trackId?: string | null;
  height?: number;
}) {
  const box = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const size = useBoxSize(box, { width: 800, height }, MIN_SIZE);
  const sceneRef = useWaveScene(trackId);
  const [hover, setHover] = useState<{ x: number; time: number | null } | null>(null);
  const hoverX = useRef<number | null>(null);
  const drag = useRef<Drag>({
    lastTimestamp: 0,
    rectWidth: 1,
    rectLeft: 0,
  });

  // A library track without a duration gets the decoded one, once.
  const fillDuration = useCallback(
    (buffer: AudioBuffer) => {
      if (!trackId) return;
      const track = useLibrary.getState().tracks.find((candidate) => candidate.id === trackId);
      if (track && !track.durationSec) {
        useLibrary.getState().updateTrack(trackId, { durationSec: buffer.duration });
      }
    },
    [trackId],
  );
  const { peaks } = useTrackPeaks(trackId, buildOverviewPeaks, fillDuration);

  useEffect(() => {
    sceneRef.current.scene.peaks = peaks;
    sceneRef.current.dirty = true;
  }, [peaks, sceneRef]);

  const drawnVersion = useRef(-1);
  const drawnHead = useRef(-1);
  useFrameLoop(() => {
    const { scene } = sceneRef.current;
    const time = musicPlayer.getCurrentTime();
    const duration = musicPlayer.getDuration();
    const { width, height: boxHeight, version } = size.current;
    // Each repaint of the strip costs the window a paint of its whole box: only a head that
    // moved to another pixel is drawn again.
    const head = overviewHeadPixel(time, duration, width, pixelRatio());
    if (
      !sceneRef.current.dirty &&
      version === drawnVersion.current &&
      head === drawnHead.current &&
      duration === scene.duration
    ) {
      return;
    }
    const surface = canvas.current;
    if (!surface) return;
    scene.time = time;
    scene.duration = duration;
    scene.width = width;
    scene.height = boxHeight;
    const fitted = fitCanvas(surface, { width, height: boxHeight });
    if (!fitted) return;
    drawOverview(fitted.ctx, scene, hoverX.current);
    sceneRef.current.dirty = false;
    drawnVersion.current = version;
    drawnHead.current = head;
  });

  const timeAt = (clientX: number, left: number, width: number, duration: number) =>
    ((clientX - left) / width) * duration;

  // Moves and releases anywhere in the window continue and end a drag.
  const windowDrag = useWindowDrag({
    onMove: (event) => {
      const d = drag.current;
      const duration = musicPlayer.getDuration();
      if (!(duration > 0)) return;
      const now = performance.now();
      const dt = now - d.lastTimestamp;
      if (dt < MOVE_INTERVAL_MS) return;
      const t = clamp(timeAt(event.clientX, d.rectLeft, d.rectWidth, duration), 0, duration);
      d.lastTimestamp = now;
      musicPlayer.scratch(t);
    },
    onEnd: () => musicPlayer.stopScratch(),
  });

  // Only the primary button presses: a right-click must not move the music before its cue.
  const onMouseDown = (event: React.MouseEvent<HTMLDivElement>) => {
    const duration = musicPlayer.getDuration();
    if (event.button !== 0 || !(duration > 0)) return;
    const rect = event.currentTarget.getBoundingClientRect();
    const t = timeAt(event.clientX, rect.left, rect.width, duration);
    drag.current = {
      lastTimestamp: performance.now(),
      rectWidth: rect.width,
      rectLeft: rect.left,
    };
    musicPlayer.startScratch();
    musicPlayer.scratch(t);
    windowDrag.start();
  };

  const onContextMenu = (event: React.MouseEvent<HTMLDivElement>) => {
    event.preventDefault();
    const duration = musicPlayer.getDuration();
    if (!trackId || !(duration > 0)) return;
    const rect = event.currentTarget.getBoundingClientRect();
    const time = gridSnap(timeAt(event.clientX, rect.left, rect.width, duration));
    const before = useCues.getState().cuesByTrack[trackId]?.length ?? 0;
    useCues.getState().addCue(trackId, { time, ...nextCueNameAndColor(before) });
  };

  const onHover = (event: React.MouseEvent<HTMLDivElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    const x = event.clientX - rect.left;
    const duration = musicPlayer.getDuration();
    hoverX.current = x;
    sceneRef.current.dirty = true;
    setHover({ x, time: duration > 0 ? (x / rect.width) * duration : null });
  };

  const onLeave = () => {
    hoverX.current = null;
    sceneRef.current.dirty = true;
    setHover(null);
  };

  return (
    <div style={{ position: "relative", height: "100%", minHeight: height }}>
      <div
        ref={box}
        data-testid="overview-waveform"
        style={{
          ...waveformBoxStyle,
          height: "100%",
          minHeight: height,
          cursor: "pointer",
          opacity: hover ? 1 : 0.8,
          transition: "opacity 0.15s ease-out",
        }}
        onMouseDown={onMouseDown}
        onMouseMove={onHover}
        onMouseLeave={onLeave}
        onContextMenu={onContextMenu}
      >
        <canvas ref={canvas} style={canvasStyle} />
      </div>
      {hover && hover.time !== null && (
        <div
          role="tooltip"
          style={{
            position: "absolute",
            left: hover.x,
            bottom: "100%",
            transform: "translateX(-50%)",
            zIndex: 50,
            pointerEvents: "none",
            font: "10px monospace",
            padding: "2px 6px",
            borderRadius: 4,
            border: "1px solid hsl(var(--border))",
            background: "hsl(var(--bg-elevated))",
            color: "#f1f5f9",
            whiteSpace: "nowrap",
          }}
        >
          {formatTime(hover.time, true)}
        </div>
      )}
    </div>
  );
}
