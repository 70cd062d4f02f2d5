import { cn } from "../../lib/helpers";

export interface ToggleProps {
  on: boolean;
  /** Receives the new state; the drawing follows the caller's value. */
  onChange: (on: boolean) => void;
  label?: string;
  size?: "md" | "sm";
  className?: string;
}

/** A switch; a real button, so Enter and Space toggle it too. */
export function Toggle({ on, onChange, label, size = "md", className }: ToggleProps) {
  const small = size === "sm";
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      className={cn("group inline-flex items-center gap-2", className)}
      onClick={() => onChange(!on)}
    >
      <span
        className={cn(
          "relative inline-block shrink-0 rounded-full border transition-colors",
          "group-hover:border-primary-secondary/70",
          small ? "h-4 w-7" : "h-5 w-9",
          on ? "border-primary-secondary bg-primary" : "border-border bg-bg-elevated",
        )}
      >
        <span
          className={cn(
            "absolute top-0.5 left-0.5 rounded-full bg-white shadow-sm transition-transform",
            small ? "h-3 w-3" : "h-4 w-4",
            on && (small ? "translate-x-3" : "translate-x-4"),
          )}
        />
      </span>
      {label && <span className="text-sm text-slate-300">{label}</span>}
    </button>
  );
}
