import { useEffect, useRef } from "react";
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
  /** Whether the playhead line over the waveform is drawn. */
  showPlayhead: boolean;
}

/**
 * The live parts of a sounding pad cell: its 14-segment meter, progress bar and playhead.
 * Mounted only while the pad sounds, and driven by the level reading of the shared frame loop
 * without a React render: only a meter segment that changes is written, and the progress bar
 * and playhead are drawn on one canvas, so sixteen sounding pads cost the page no layout,
 * animation or layer work per frame.
 */
export function PadMeter({ voiceKey, showPlayhead }: PadMeterProps) {
  const segments = useRef<Array<HTMLDivElement | null>>([]);
  const canvas = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const lit: boolean[] = [];
    const progressCanvas = canvas.current ? new ProgressCanvas(canvas.current, showPlayhead) : null;
    const stop = onPadLevels((levels) => {
      const { level, progress } = levelOfKey(levels, voiceKey);
      SEGMENTS.forEach((t) => {
        const on = cellSegmentLit(level, t);
        const element = segments.current[t];
        if (element && lit[t] !== on) paintSegment(element, t, on);
        lit[t] = on;
      });
      progressCanvas?.draw(progress);
    });
    return () => {
      stop();
      progressCanvas?.dispose();
    };
  }, [voiceKey, showPlayhead]);

  return (
    <>
      <div
        data-pad-meter=""
        className="pointer-events-none absolute inset-x-2 bottom-6 flex h-1.5 items-end gap-0.5"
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
      <div className="pointer-events-none absolute inset-x-0 bottom-0 h-0.5 bg-bg-deeper" />
      <canvas
        ref={canvas}
        data-progress=""
        className="pointer-events-none absolute inset-0 h-full w-full"
      />
    </>
  );
}
