import { useEffect, useState } from "react";
import { cn } from "../lib/helpers";
import { Logo } from "../kit/Logo";
import { Wordmark } from "../kit/Wordmark";

/** The fade's length, as the class `duration-700` below sets it. */
const FADE_MS = 700;

export interface SplashScreenProps {
  /** The splash time is over: it fades out and lets the pointer through. */
  done: boolean;
}

/**
 * Covers the window while the page starts. It stays in the page once faded, so nothing is
 * laid out again when it goes; faded, it is hidden and its logo stops pulsing, since an
 * invisible animation is still drawn every frame.
 */
export function SplashScreen({ done }: SplashScreenProps) {
  const [faded, setFaded] = useState(false);
  useEffect(() => {
    if (!done) return;
    const timer = setTimeout(() => setFaded(true), FADE_MS);
    return () => clearTimeout(timer);
  }, [done]);
  return (
    <div
      data-splash=""
      aria-hidden={done}
      className={cn(
        "fixed inset-0 z-[9999] flex flex-col items-center justify-center bg-bg",
        "transition-opacity duration-700 ease-[cubic-bezier(0.4,0,0.2,1)]",
        done ? "pointer-events-none opacity-0" : "opacity-100",
        faded && "invisible",
      )}
    >
      <Logo
        size={80}
        className={cn(
          !faded && "animate-pulse-soft",
          "drop-shadow-[0_0_24px_rgba(34,211,238,0.45)]",
        )}
      />
      <Wordmark
        className="mt-5 text-2xl tracking-wide text-slate-100"
        accentClassName="text-primary"
      />
      <div className="mt-6 h-1 w-48 overflow-hidden rounded-full bg-bg-surface">
        <div className="h-full animate-loading-bar rounded-full bg-gradient-to-r from-primary to-[#22D3EE]" />
      </div>
    </div>
  );
}
