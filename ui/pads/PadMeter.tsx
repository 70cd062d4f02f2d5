import { useEffect, useRef } from "react";
import { CELL_METER_SEGMENTS, cellSegmentColor, cellSegmentLit } from "./padMeter";
import { levelOfKey, onPadLevels } from "./padLevels";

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
 * Mounted only while the pad sounds; it follows the engine every frame by writing its own
 * elements, so a sounding board costs no React work per frame.
 */
export function PadMeter({ voiceKey, showPlayhead }: PadMeterProps) {
  const segments = useRef<Array<HTMLDivElement | null>>([]);
  const progressFill = useRef<HTMLDivElement>(null);
  const playhead = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const lit: boolean[] = [];
    return onPadLevels((levels) => {
      const { level, progress } = levelOfKey(levels, voiceKey);
      SEGMENTS.forEach((t) => {
        const on = cellSegmentLit(level, t);
        const element = segments.current[t];
        if (element && lit[t] !== on) paintSegment(element, t, on);
        lit[t] = on;
      });
      const percent = `${progress * 100}%`;
      if (progressFill.current) progressFill.current.style.width = percent;
      if (playhead.current) playhead.current.style.left = percent;
    });
  }, [voiceKey]);

  return (
    <>
      {showPlayhead && (
        <div className="pointer-events-none absolute inset-x-3 top-8 bottom-8">
          <div ref={playhead} className="absolute inset-y-0 w-px bg-white/80" style={{ left: 0 }} />
        </div>
      )}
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
      <div className="pointer-events-none absolute inset-x-0 bottom-0 h-0.5 bg-bg-deeper">
        <div ref={progressFill} className="h-full bg-success" style={{ width: 0 }} />
      </div>
    </>
  );
}
