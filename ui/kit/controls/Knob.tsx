import { useRef, useState } from "react";
import { cn } from "../../lib/helpers";
import { type KnobDrag, knobDragValue, valueFraction } from "./controlMath";
import { useWindowDrag } from "./useWindowDrag";

export interface KnobProps {
  value: number;
  min: number;
  max: number;
  /** Grid the dragged value snaps to. */
  step?: number;
  onChange: (value: number) => void;
  /** Diameter of the dial in px. */
  size?: number;
  label?: string;
  /** The text under the caption; an empty result hides it. */
  format?: (value: number) => string | null | undefined;
  /** Callers reset to a default here. */
  onDoubleClick?: () => void;
  className?: string;
}

// The ring is two circles in a 100-unit square, dashed so that 270 degrees of each show.
const RING_RADIUS = 42;
const RING_CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;
const SWEEP = 0.75 * RING_CIRCUMFERENCE;
// What the track and the value arc share; the arc's dash offset shows the value.
const ring = {
  cx: "50",
  cy: "50",
  r: RING_RADIUS,
  fill: "none",
  strokeWidth: "6",
  strokeLinecap: "round",
  strokeDasharray: `${SWEEP} ${RING_CIRCUMFERENCE}`,
} as const;

const defaultFormat = (value: number) => value.toFixed(1);

/** A rotary control with a 270-degree arc; dragged up or down anywhere in the window. */
export function Knob({
  value,
  min,
  max,
  step = 0.01,
  onChange,
  size = 56,
  label,
  format = defaultFormat,
  onDoubleClick,
  className,
}: KnobProps) {
  const dragStart = useRef<KnobDrag>({ startValue: value, startY: 0 });
  const [hovered, setHovered] = useState(false);
  const { start, dragging } = useWindowDrag({
    onMove: (event) => onChange(knobDragValue(dragStart.current, event.clientY, min, max, step)),
  });

  const fraction = valueFraction(value, min, max);
  const valueText = format(value);
  const easing = dragging ? "none" : undefined;

  return (
    <div className={cn("flex flex-col items-center", className)}>
      <div
        className="relative cursor-ns-resize rounded-full"
        style={{ width: size, height: size }}
        onMouseDown={(event) => {
          dragStart.current = { startValue: value, startY: event.clientY };
          start();
        }}
        onMouseEnter={() => setHovered(true)}
        onMouseLeave={() => setHovered(false)}
        onDoubleClick={onDoubleClick}
      >
        <svg
          viewBox="0 0 100 100"
          className="pointer-events-none absolute -top-[15%] -left-[15%] h-[130%] w-[130%] rotate-[135deg]"
          style={{ filter: "drop-shadow(0 0 4px hsl(var(--primary) / 0.3))" }}
          aria-hidden="true"
        >
          <circle {...ring} className={cn("stroke-bg-elevated", hovered && "opacity-80")} />
          <circle
            {...ring}
            strokeDashoffset={SWEEP * (1 - fraction)}
            className="stroke-primary transition-[stroke-dashoffset] duration-100 ease-out"
            style={{ transition: easing }}
          />
        </svg>
        <div
          className={cn(
            "absolute inset-0 rounded-full border border-white/20 bg-gradient-to-br from-primary-highlight to-primary",
            "shadow-[0_4px_10px_rgba(0,0,0,0.6),inset_0_2px_4px_rgba(255,255,255,0.2)]",
            hovered && "brightness-110",
          )}
        >
          <div className="absolute inset-[2px] rounded-full bg-gradient-to-b from-white/20 to-black/20" />
        </div>
        <div
          className="pointer-events-none absolute inset-0 transition-transform duration-100"
          style={{ transform: `rotate(${-135 + fraction * 270}deg)`, transition: easing }}
        >
          <div className="absolute top-[12%] left-1/2 h-1 w-1 -translate-x-1/2 rounded-full bg-white shadow-[0_0_6px_rgba(255,255,255,0.6)]" />
        </div>
      </div>
      {(label || valueText) && (
        <div className="mt-3.5 flex flex-col items-center gap-0.5 select-none">
          {label && (
            <span className="text-[10px] font-bold tracking-widest text-slate-400 uppercase">
              {label}
            </span>
          )}
          {valueText && (
            <span className="font-mono text-[11px] text-primary-highlight">{valueText}</span>
          )}
        </div>
      )}
    </div>
  );
}
