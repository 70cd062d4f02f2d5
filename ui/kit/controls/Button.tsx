import type { ComponentPropsWithRef } from "react";
import { cn } from "../../lib/helpers";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger" | "outline";
export type ButtonSize = "sm" | "md" | "lg" | "icon";

export interface ButtonProps extends ComponentPropsWithRef<"button"> {
  variant?: ButtonVariant;
  size?: ButtonSize;
}

const variantClasses: Record<ButtonVariant, string> = {
  primary: "bg-primary text-white shadow-glow hover:bg-primary-secondary focus:ring-primary/50",
  secondary:
    "border border-border bg-bg-elevated text-slate-200 hover:bg-border focus:ring-blue-500/50",
  ghost:
    "bg-transparent text-slate-300 hover:bg-bg-elevated hover:text-white focus:ring-blue-500/50",
  danger: "bg-danger text-white focus:ring-blue-500/50",
  outline:
    "border border-border bg-transparent text-slate-200 hover:bg-bg-elevated focus:ring-blue-500/50",
};

const sizeClasses: Record<ButtonSize, string> = {
  sm: "h-7 gap-1.5 px-2.5 text-xs",
  md: "h-8 gap-2 px-3 text-sm",
  lg: "h-10 gap-2 px-4 text-sm",
  icon: "h-8 w-8 text-sm",
};

/** The push button; every further property reaches the native button. */
export function Button({ variant = "secondary", size = "md", className, ...rest }: ButtonProps) {
  return (
    <button
      className={cn(
        "inline-flex items-center justify-center rounded-md font-medium outline-none",
        "transition-shadow focus:ring-2",
        "disabled:pointer-events-none disabled:opacity-50",
        variantClasses[variant],
        sizeClasses[size],
        className,
      )}
      {...rest}
    />
  );
}
