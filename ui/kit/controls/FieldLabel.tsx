import type { ComponentPropsWithRef } from "react";
import { cn } from "../../lib/helpers";

/** The small muted caption above a field. */
export function FieldLabel({ className, ...rest }: ComponentPropsWithRef<"label">) {
  return (
    <label
      className={cn(
        "block text-[9px] font-bold tracking-widest text-slate-500 uppercase",
        className,
      )}
      {...rest}
    />
  );
}
