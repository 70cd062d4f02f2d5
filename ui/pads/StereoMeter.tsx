import { useImperativeHandle, useRef, type Ref } from "react";
import { STEREO_METER_SEGMENTS, stereoSegmentRgb, stereoSegmentsLit } from "./padMeter";

export interface StereoMeterHandle {
  /** Lights the rows for a level and pan; called every frame. */
  show(level: number, pan: number): void;
}

const SEGMENTS = Array.from({ length: STEREO_METER_SEGMENTS }, (_, n) => n);

/** The sample editor's two-row preview meter, written directly each frame. */
export function StereoMeter({ ref }: { ref: Ref<StereoMeterHandle> }) {
  const rows = useRef<{ left: Array<HTMLDivElement | null>; right: Array<HTMLDivElement | null> }>({
    left: [],
    right: [],
  });
  useImperativeHandle(ref, () => ({
    show(level, pan) {
      for (const n of SEGMENTS) {
        const lit = stereoSegmentsLit(level, pan, n);
        for (const side of ["left", "right"] as const) {
          const element = rows.current[side][n];
          const opacity = lit[side] ? "1" : "0.15";
          if (element && element.style.opacity !== opacity) {
            element.style.opacity = opacity;
            element.dataset.lit = String(lit[side]);
          }
        }
      }
    },
  }));

  const row = (side: "left" | "right") => (
    <div className="flex h-full flex-1 gap-px" data-meter-row={side}>
      {SEGMENTS.map((n) => (
        <div
          key={n}
          ref={(element) => {
            rows.current[side][n] = element;
          }}
          data-lit="false"
          className="flex-1 transition-opacity duration-75"
          style={{ backgroundColor: `rgb(${stereoSegmentRgb(n)})`, opacity: 0.15 }}
        />
      ))}
    </div>
  );

  return (
    <div className="relative h-8 w-32 shrink-0" data-stereo-meter="">
      <div className="absolute -top-3 inset-x-0 flex justify-between font-mono text-[9px] text-white/50">
        <span>-18</span>
        <span>-6</span>
        <span>0</span>
      </div>
      <div className="flex h-full flex-col gap-px rounded-sm border border-white/10 bg-black/60 p-px">
        {row("left")}
        {row("right")}
      </div>
    </div>
  );
}
