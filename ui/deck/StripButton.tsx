// The small square buttons, knobs and dividers of the deck's performance strip.

import type { ComponentPropsWithRef, CSSProperties, ReactNode } from "react";
import { cn } from "../lib/helpers";
import { Knob, type KnobProps, Tooltip } from "../kit/controls";

interface StripButtonProps extends ComponentPropsWithRef<"button"> {
  /** Shown on rest and given to assistive tools as the button's name. */
  tip: string;
  lit?: boolean;
  children: ReactNode;
}

/** A compact strip button inside its tooltip; `lit` marks a switch that is on. */
export function StripButton({ tip, lit = false, className, children, ...rest }: StripButtonProps) {
  return (
    <Tooltip label={tip}>
      <button
        type="button"
        aria-label={tip}
        className={cn(
          "flex h-7 min-w-7 items-center justify-center rounded-md border px-1.5 font-mono text-[10px] font-bold transition-colors",
          lit
            ? "border-primary/60 bg-primary/20 text-primary-highlight shadow-glow-sm"
            : "border-border bg-bg-elevated text-slate-300 hover:text-white",
          className,
        )}
        {...rest}
      >
        {children}
      </button>
    </Tooltip>
  );
}

/** A thin upright line between the strip's groups. */
export function StripDivider({ style }: { style?: CSSProperties }) {
  return <div className="w-px self-stretch bg-border/70" style={style} aria-hidden="true" />;
}

/** The caption above a strip column. */
export function StripCaption({ children }: { children: ReactNode }) {
  return (
    <span className="text-[9px] font-bold tracking-wider text-slate-400 uppercase">{children}</span>
  );
}

const hidden = () => null;

interface StripKnobProps extends Omit<KnobProps, "size" | "format" | "label"> {
  caption: string;
  /** The value as the operator reads it, under the knob. */
  reading: ReactNode;
  testId: string;
}

/** A small knob between its caption and its reading. */
export function StripKnob({ caption, reading, testId, ...knob }: StripKnobProps) {
  return (
    <div className="flex flex-col items-center gap-1" data-testid={testId}>
      <StripCaption>{caption}</StripCaption>
      <Knob size={30} format={hidden} {...knob} />
      <span className="font-mono text-[10px] text-primary-highlight">{reading}</span>
    </div>
  );
}
