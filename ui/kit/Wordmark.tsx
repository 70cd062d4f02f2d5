import { cn } from "../lib/helpers";

export interface WordmarkProps {
  /** Size, spacing and base colour of the whole word. */
  className?: string;
  /** Colour of the accented second half. */
  accentClassName: string;
}

/** "ZELVANO" in the display face, its second half in an accent colour. */
export function Wordmark({ className, accentClassName }: WordmarkProps) {
  return (
    <span className={cn("font-headline uppercase", className)}>
      ZEL<span className={accentClassName}>VANO</span>
    </span>
  );
}
