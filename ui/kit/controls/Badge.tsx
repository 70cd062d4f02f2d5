import type { ComponentPropsWithRef, CSSProperties } from "react";
import { cn } from "../../lib/helpers";

export type BadgeTone = "default" | "primary" | "cyan" | "success" | "warning" | "danger";

export interface BadgeProps extends ComponentPropsWithRef<"span"> {
  tone?: BadgeTone;
}

// Tinted tones draw border, fill and text from one tint (see .badge-tint in components.css),
// so light mode can darken the text alone.
const toneTints: Record<Exclude<BadgeTone, "default">, string> = {
  primary: "hsl(var(--primary-secondary))",
  cyan: "hsl(var(--accent-cyan))",
  success: "#22c55e",
  warning: "#f59e0b",
  danger: "#ef4444",
};

const toneStyle = (tone: BadgeTone): CSSProperties | undefined =>
  tone === "default" ? undefined : ({ "--tint": toneTints[tone] } as CSSProperties);

/** A small upper-case pill label. */
export function Badge({ tone = "default", className, style, ...rest }: BadgeProps) {
  return (
    <span
      className={cn(
        "inline-flex items-center gap-1 rounded-full border px-2 py-0.5",
        "text-[10px] font-medium uppercase tracking-wide",
        tone === "default" ? "border-border bg-bg-elevated text-slate-300" : "badge-tint",
        className,
      )}
      style={{ ...toneStyle(tone), ...style }}
      {...rest}
    />
  );
}
