import type { ComponentPropsWithRef } from "react";
import { cn } from "../../lib/helpers";

export type BadgeTone = "default" | "primary" | "cyan" | "success" | "warning" | "danger";

export interface BadgeProps extends ComponentPropsWithRef<"span"> {
  tone?: BadgeTone;
}

const toneClasses: Record<BadgeTone, string> = {
  default: "border-border bg-bg-elevated text-slate-300",
  primary: "border-primary/30 bg-primary/20 text-primary-secondary",
  cyan: "border-cyan-accent/30 bg-cyan-accent/15 text-cyan-accent",
  success: "border-success/30 bg-success/15 text-success",
  warning: "border-warning/30 bg-warning/15 text-warning",
  danger: "border-danger/30 bg-danger/15 text-danger",
};

/** A small upper-case pill label. */
export function Badge({ tone = "default", className, ...rest }: BadgeProps) {
  return (
    <span
      className={cn(
        "inline-flex items-center gap-1 rounded-full border px-2 py-0.5",
        "text-[10px] font-medium uppercase tracking-wide",
        toneClasses[tone],
        className,
      )}
      {...rest}
    />
  );
}
