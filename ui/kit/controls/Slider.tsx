import type { ComponentPropsWithRef, KeyboardEvent } from "react";
import { cn } from "../../lib/helpers";
import { sliderKeyValue, valueFraction } from "./controlMath";

export type SliderAccent = "blue" | "cyan" | "danger" | "warning" | "success";

export interface SliderProps extends Omit<
  ComponentPropsWithRef<"input">,
  "value" | "min" | "max" | "step" | "onChange"
> {
  value: number;
  min: number;
  max: number;
  step?: number;
  onChange: (value: number) => void;
  /** Shows the value to the right of the track. */
  showValue?: boolean;
  formatValue?: (value: number) => string;
  /** Accent colour of the underlying range input; the drawn fader keeps the primary colours. */
  accent?: SliderAccent;
}

const accentClasses: Record<SliderAccent, string> = {
  blue: "accent-primary",
  cyan: "accent-cyan-accent",
  danger: "accent-danger",
  warning: "accent-warning",
  success: "accent-success",
};

const TICKS = Array.from({ length: 11 }, (_, index) => index);

/** A fader: a transparent range input over a drawn groove, fill and cap. */
export function Slider({
  value,
  min,
  max,
  step = 1,
  onChange,
  showValue = false,
  formatValue = String,
  accent = "blue",
  className,
  onKeyDown,
  ...inputProps
}: SliderProps) {
  const fraction = valueFraction(value, min, max);
  // The cap is 20 px wide and travels from flush left to flush right.
  const travel = `calc(${fraction * 100}% - ${fraction * 20}px)`;

  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    onKeyDown?.(event);
    if (event.defaultPrevented) return;
    const next = sliderKeyValue(event.key, value, min, max, step);
    if (next === undefined) return;
    event.preventDefault();
    onChange(next);
  };

  return (
    <div className={cn("flex w-full items-center gap-2", className)}>
      <div className="relative mx-1 h-8 min-w-0 flex-1">
        {TICKS.map((tick) => {
          const long = tick % 5 === 0;
          return (
            <div
              key={tick}
              className="pointer-events-none absolute inset-y-0.5 w-[1.5px] -translate-x-1/2 opacity-50 mix-blend-overlay"
              style={{ left: `calc(10px + ${tick / 10} * (100% - 20px))` }}
            >
              <div className={cn("absolute top-0 w-full bg-white", long ? "h-2.5" : "h-1.5")} />
              <div className={cn("absolute bottom-0 w-full bg-white", long ? "h-2.5" : "h-1.5")} />
            </div>
          );
        })}
        <div className="absolute inset-x-1.5 top-1/2 h-2 -translate-y-1/2 rounded-full border border-black bg-[#05080f] shadow-[inset_0_2px_4px_rgba(0,0,0,0.6)]" />
        <div
          className="absolute top-1/2 left-2.5 h-1.5 -translate-y-1/2 rounded-full bg-primary shadow-[0_0_8px_hsl(var(--primary)/0.5)]"
          style={{ width: travel }}
        />
        <div
          className="pointer-events-none absolute top-0 flex h-8 w-5 items-center justify-center rounded border border-white/20 bg-gradient-to-b from-primary-highlight to-primary shadow-[0_4px_6px_rgba(0,0,0,0.8),inset_0_1px_0_rgba(255,255,255,0.3)]"
          style={{ left: travel }}
        >
          <div className="flex h-4 gap-0.5">
            <div className="w-px bg-black/20" />
            <div className="w-0.5 bg-white shadow-[0_0_3px_rgba(255,255,255,0.8)]" />
            <div className="w-px bg-black/20" />
          </div>
        </div>
        <input
          type="range"
          value={value}
          min={min}
          max={max}
          step={step}
          onChange={(event) => onChange(Number(event.target.value))}
          onKeyDown={handleKeyDown}
          className={cn(
            "absolute inset-0 h-full w-full cursor-pointer appearance-none opacity-0",
            "[&::-webkit-slider-thumb]:h-8 [&::-webkit-slider-thumb]:w-5 [&::-webkit-slider-thumb]:appearance-none",
            "[&::-moz-range-thumb]:h-8 [&::-moz-range-thumb]:w-5",
            accentClasses[accent],
          )}
          {...inputProps}
        />
      </div>
      {showValue && (
        <span className="min-w-12 text-right font-mono text-xs text-slate-300">
          {formatValue(value)}
        </span>
      )}
    </div>
  );
}
