import { useEffect, useRef } from "react";
import { cn } from "../lib/helpers";
import { levelOfKey, onPadLevels } from "./padLevels";
import { CELL_METER_SEGMENTS, cellSegmentColor, cellSegmentLit } from "./padMeter";
import { ProgressCanvas } from "./progressCanvas";

const SEGMENTS = Array.from({ length: CELL_METER_SEGMENTS }, (_, t) => t);

function paintSegment(element: HTMLElement, segment: number, lit: boolean): void {
  const color = cellSegmentColor(segment);
  element.dataset.lit = lit ? "true" : "false";
  element.style.backgroundColor = lit ? color : "rgba(31, 45, 69, 0.6)";
  element.style.opacity = lit ? "1" : "0.4";
  element.style.boxShadow = lit ? `0 0 4px ${color}88` : "none";
}

export interface PadMeterProps {
  /** The pad key whose voices it follows. */
  voiceKey: string;
  /** Whether the pad sounds: the meter shows and follows its voices only then. */
  active: boolean;
  /** Whether the playhead line over the waveform is drawn. */
  showPlayhead: boolean;
}

/**
 * The live parts of a sounding pad cell: its 14-segment meter, progress bar and playhead.
 * Driven by the level reading of the shared frame loop without a React render: only a meter
 * segment that changes is written, and the progress bar and playhead are drawn on one canvas,
 * so sixteen sounding pads cost the page no layout, animation or layer work per frame. It
 * stays in place, hidden, while the pad is silent: a press makes no elements and no drawing
 * surface that wait for a collection to be freed.
 */
export function PadMeter({ voiceKey, active, showPlayhead }: PadMeterProps) {
  const segments = useRef<Array<HTMLDivElement | null>>([]);
  const canvas = useRef<HTMLCanvasElement>(null);
  const progressCanvas = useRef<ProgressCanvas | null>(null);

  useEffect(() => {
    const drawn = canvas.current ? new ProgressCanvas(canvas.current, showPlayhead) : null;
    progressCanvas.current = drawn;
    return () => drawn?.dispose();
  }, [showPlayhead]);

  useEffect(() => {
    if (!active) return;
    const elements = segments.current;
    const lit: boolean[] = [];
    const stop = onPadLevels((levels) => {
      const { level, progress } = levelOfKey(levels, voiceKey);
      SEGMENTS.forEach((t) => {
        const on = cellSegmentLit(level, t);
        const element = elements[t];
        if (element && lit[t] !== on) paintSegment(element, t, on);
        lit[t] = on;
      });
      progressCanvas.current?.draw(progress);
    });
    return () => {
      stop();
      SEGMENTS.forEach((t) => {
        const element = elements[t];
        if (element && lit[t]) paintSegment(element, t, false);
      });
      progressCanvas.current?.clear();
    };
  }, [voiceKey, active]);

  return (
    <>
      <div
        data-pad-meter=""
        className={cn(
          "pointer-events-none absolute inset-x-2 bottom-6 flex h-1.5 items-end gap-0.5",
          !active && "invisible",
        )}
      >
        {SEGMENTS.map((t) => (
          <div
            key={t}
            ref={(element) => {
              segments.current[t] = element;
              if (element && element.dataset.lit === undefined) paintSegment(element, t, false);
            }}
            className="flex-1 rounded-[1px]"
            style={{ height: `${30 + 70 * ((t + 1) / CELL_METER_SEGMENTS)}%` }}
          />
        ))}
      </div>
      <div
        className={cn(
          "pointer-events-none absolute inset-x-0 bottom-0 h-0.5 bg-bg-deeper",
          !active && "invisible",
        )}
      />
      {/* Hidden, not removed: its surface keeps its size, so showing it again allocates none. */}
      <canvas
        ref={canvas}
        data-progress=""
        className={cn("pointer-events-none absolute inset-0 h-full w-full", !active && "invisible")}
      />
    </>
  );
}
