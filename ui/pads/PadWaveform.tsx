import { useEffect, useRef } from "react";
import { useSettings } from "../state/settings";
import { fitCanvas } from "../lib/canvasFit";
import { cn } from "../lib/helpers";
import { safePadColor } from "./padColor";
import type { PadPeaks } from "./padPeaks";
import { cellColumns, cellRegion } from "./padWaveformMath";
import { drawBar, triangle } from "./waveformBars";

export interface PadWaveformProps {
  peaksData: PadPeaks;
  color: string;
  active: boolean;
  startOffset?: number;
  endOffset?: number;
  fadeIn?: number;
  fadeOut?: number;
}

const WEDGE_OPACITY = 0.15;

/**
 * The mini waveform of a pad's played region with its fade wedges, redrawn on input changes.
 * Both looks, bright for a sounding pad and dim for a silent one, are drawn up front on two
 * canvases: a press only swaps which one shows, drawing nothing.
 */
export function PadWaveform({
  peaksData,
  color,
  active,
  startOffset = 0,
  endOffset,
  fadeIn = 0,
  fadeOut = 0,
}: PadWaveformProps) {
  const dim = useRef<HTMLCanvasElement>(null);
  const bright = useRef<HTMLCanvasElement>(null);
  const style = useSettings((state) => state.waveformStyle);

  useEffect(() => {
    const dimCanvas = dim.current;
    const brightCanvas = bright.current;
    if (!dimCanvas || !brightCanvas) return;
    const padColor = safePadColor(color);
    const draw = (canvas: HTMLCanvasElement, lit: boolean) => {
      const fitted = fitCanvas(canvas);
      if (!fitted) return;
      const { ctx, width: W, height: H } = fitted;
      const region = cellRegion(peaksData.duration, { startOffset, endOffset, fadeIn, fadeOut });
      const columns = cellColumns(peaksData.peaks, peaksData.duration, region, W, H);
      if (columns.length === 0) return;
      const span = region.end - region.start;
      ctx.globalAlpha = WEDGE_OPACITY;
      ctx.fillStyle = padColor;
      if (fadeIn > 0 && fadeIn < span) {
        const x = (fadeIn / span) * W;
        triangle(ctx, [0, H / 2], [x, 0], [x, H]);
      }
      if (fadeOut > 0 && fadeOut < span) {
        const x = W - (fadeOut / span) * W;
        triangle(ctx, [x, 0], [W, H / 2], [x, H]);
      }
      ctx.globalAlpha = 1;
      const look = {
        style,
        bright: lit,
        solidBright: padColor,
        solidDim: `${padColor}CC`,
        solidGlow: 4,
        baseline: H / 2,
        mirrored: true,
      };
      for (const column of columns) {
        drawBar(
          ctx,
          { x: column.x, width: column.width, extent: column.halfHeight, rate: column.rate },
          look,
        );
      }
      ctx.shadowBlur = 0;
    };
    const drawBoth = () => {
      draw(dimCanvas, false);
      draw(brightCanvas, true);
    };
    drawBoth();
    const observer = new ResizeObserver(drawBoth);
    observer.observe(dimCanvas);
    return () => observer.disconnect();
  }, [peaksData, color, startOffset, endOffset, fadeIn, fadeOut, style]);

  return (
    <div className="relative h-full w-full">
      <canvas
        ref={dim}
        data-waveform="dim"
        className={cn("absolute inset-0 block h-full w-full", active && "invisible")}
      />
      <canvas
        ref={bright}
        data-waveform="bright"
        className={cn("absolute inset-0 block h-full w-full", !active && "invisible")}
      />
    </div>
  );
}
