import type { ComponentPropsWithRef, ReactNode } from "react";
import { cn } from "../../lib/helpers";

export interface TextInputProps extends ComponentPropsWithRef<"input"> {
  /** Drawn inside the field at the left; it takes no clicks. */
  icon?: ReactNode;
}

/** A one-line text field filling its width; every further property reaches the native field. */
export function TextInput({ icon, className, ...rest }: TextInputProps) {
  const hasIcon = icon !== undefined && icon !== null && icon !== false;
  return (
    <div className="relative w-full">
      {hasIcon && (
        <span className="pointer-events-none absolute top-1/2 left-2.5 flex -translate-y-1/2 text-slate-500">
          {icon}
        </span>
      )}
      <input
        type="text"
        className={cn(
          "w-full rounded-md border border-border bg-bg-surface px-3 py-1.5 text-sm text-slate-100",
          "transition outline-none placeholder:text-slate-500",
          "focus:border-primary/50 focus:ring-2 focus:ring-primary/50",
          hasIcon && "pl-8",
          className,
        )}
        {...rest}
      />
    </div>
  );
}
