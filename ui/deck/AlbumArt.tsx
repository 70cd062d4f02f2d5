// The square tile of the playing track: its cover picture when the library has one, else a
// gradient picked by a hash of the track id, with a music-note badge that pulses while playing.

import { useEffect, useRef } from "react";
import { fitCanvas } from "../lib/canvasFit";
import type { PlayerTrack } from "../music";
import { loadableUrl } from "../runtime/assetUrl";
import { Icons } from "../kit/icons";
import { useLibrary } from "../state/library";
import { ART_GRADIENTS, artBlobs, artPresetIndex } from "./albumArtPresets";
import { trackIndex } from "../library/trackIndex";

function drawPlaceholder(canvas: HTMLCanvasElement, size: number, preset: number): void {
  const ctx = fitCanvas(canvas, { width: size, height: size })?.ctx;
  if (!ctx) return;
  const colors = ART_GRADIENTS[preset]!;
  const diagonal = ctx.createLinearGradient(0, 0, size, size);
  diagonal.addColorStop(0, colors.from);
  diagonal.addColorStop(0.5, colors.via);
  diagonal.addColorStop(1, colors.to);
  ctx.fillStyle = diagonal;
  ctx.fillRect(0, 0, size, size);

  ctx.globalAlpha = 0.25;
  for (const blob of artBlobs(size)) {
    const glow = ctx.createRadialGradient(blob.x, blob.y, 0, blob.x, blob.y, blob.r);
    glow.addColorStop(0, colors.accent);
    glow.addColorStop(1, "transparent");
    ctx.fillStyle = glow;
    ctx.beginPath();
    ctx.arc(blob.x, blob.y, blob.r, 0, Math.PI * 2);
    ctx.fill();
  }
  ctx.globalAlpha = 1;

  const highlight = ctx.createRadialGradient(
    size / 2,
    size * 0.4,
    0,
    size / 2,
    size * 0.4,
    size * 0.6,
  );
  highlight.addColorStop(0, "rgba(255,255,255,0.18)");
  highlight.addColorStop(1, "transparent");
  ctx.fillStyle = highlight;
  ctx.fillRect(0, 0, size, size);

  const shade = ctx.createLinearGradient(0, size * 0.6, 0, size);
  shade.addColorStop(0, "transparent");
  shade.addColorStop(1, "rgba(0,0,0,0.55)");
  ctx.fillStyle = shade;
  ctx.fillRect(0, size * 0.6, size, size * 0.4);
}

export function AlbumArt({
  track,
  playing,
  size = 88,
}: {
  track: Pick<PlayerTrack, "id"> | null;
  playing: boolean;
  size?: number;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const id = track?.id ?? null;
  const preset = artPresetIndex(id);
  const cover = useLibrary((state) =>
    id ? trackIndex(state.tracks).get(id)?.coverArt : undefined,
  );

  useEffect(() => {
    if (canvas.current) drawPlaceholder(canvas.current, size, preset);
  }, [id, preset, size, cover]);

  return (
    <div
      data-testid="album-art"
      data-preset={cover ? undefined : preset}
      className="relative shrink-0 overflow-hidden rounded-lg border border-border"
      style={{
        width: size,
        height: size,
        background: ART_GRADIENTS[preset]!.from,
        boxShadow: "0 4px 16px rgba(0,0,0,0.5), inset 0 1px 0 rgba(255,255,255,0.03)",
      }}
    >
      {cover ? (
        <img
          src={loadableUrl(cover)}
          alt="Cover"
          className="h-full w-full object-cover"
          draggable={false}
        />
      ) : (
        <canvas ref={canvas} style={{ width: size, height: size, display: "block" }} />
      )}
      <div className="absolute inset-0 flex items-center justify-center">
        <div
          data-testid="album-art-badge"
          className={playing ? "animate-pulse-soft" : undefined}
          style={{
            width: 40,
            height: 40,
            borderRadius: "50%",
            background: "rgba(0,0,0,0.4)",
            backdropFilter: "blur(4px)",
            border: "1px solid rgba(255,255,255,0.1)",
            display: "flex",
            alignItems: "center",
            justifyContent: "center",
            color: "rgba(255,255,255,0.9)",
          }}
        >
          <Icons.Music size={16} />
        </div>
      </div>
    </div>
  );
}
