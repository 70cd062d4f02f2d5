import { useEffect, useRef } from "react";
import { cn } from "../lib/helpers";
import { levelOfKey, onPadLevels } from "./padLevels";
import { cellLitCount } from "./padMeter";
import { ProgressCanvas, WAVE_INSET } from "./progressCanvas";

export interface PadMeterProps {
  /** The pad key whose voices it follows. */
  voiceKey: string;
  /** Whether the pad sounds: the meter shows and follows its voices only then. */
  active: boolean;
  /** Whether the playhead line over the waveform is drawn. */
  showPlayhead: boolean;
}

/**
 * The live parts of a sounding pad cell: its 14-segment meter, progress bar and playhead, all
 * on one canvas over the cell's lower part, driven by the level reading of the shared frame
 * loop without a React render. Sixteen sounding pads cost the page no layout, animation or
 * layer work per frame, and each repaints one area of the window. It stays in place, hidden,
 * while the pad is silent: a press makes no elements and no drawing surface that wait for a
 * collection to be freed.
 */
export function PadMeter({ voiceKey, active, showPlayhead }: PadMeterProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const progressCanvas = useRef<ProgressCanvas | null>(null);

  useEffect(() => {
    const drawn = canvas.current ? new ProgressCanvas(canvas.current, showPlayhead) : null;
    progressCanvas.current = drawn;
    return () => drawn?.dispose();
  }, [showPlayhead]);

  useEffect(() => {
    if (!active) return;
    const stop = onPadLevels((levels) => {
      const { level, progress } = levelOfKey(levels, voiceKey);
      progressCanvas.current?.drawMeter(cellLitCount(level));
      progressCanvas.current?.draw(progress);
    });
    return () => {
      stop();
      progressCanvas.current?.clear();
    };
  }, [voiceKey, active]);

  return (
    <>
      <div
        className={cn(
          "pointer-events-none absolute inset-x-0 bottom-0 h-0.5 bg-bg-deeper",
          !active && "invisible",
        )}
      />
      {/* Hidden, not removed: its surface keeps its size, so showing it again allocates none.
          It reaches up to the waveform's top when the playhead runs over it; its height is
          given, as a canvas with top and bottom set keeps its own. */}
      <canvas
        ref={canvas}
        data-progress=""
        data-pad-meter=""
        className={cn(
          "pointer-events-none absolute inset-x-0 bottom-0 w-full",
          !active && "invisible",
        )}
        style={{
          height: showPlayhead ? `calc(100% - ${WAVE_INSET.top}px)` : WAVE_INSET.bottom,
        }}
      />
    </>
  );
}
