import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { cn } from "../../lib/helpers";
import { type BubblePlacement, type TooltipSide, tooltipPlacement } from "./placement";

export interface TooltipProps {
  label: ReactNode;
  children: ReactNode;
  side?: TooltipSide;
  /** Rest time in ms before the bubble shows. */
  delay?: number;
  className?: string;
}

// A leave event never comes when a press opens a dialog over the target or the pointer leaves
// the window, so one bubble at a time is shown and any press or blur takes it away.
let hideShownBubble: (() => void) | null = null;

/** Shows a bubble beside its child once the pointer has rested on it. */
export function Tooltip({ label, children, side = "top", delay = 250, className }: TooltipProps) {
  const wrapper = useRef<HTMLSpanElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const [placement, setPlacement] = useState<BubblePlacement | null>(null);
  const shown = placement !== null;

  const hide = useCallback(() => {
    clearTimeout(timer.current);
    setPlacement(null);
  }, []);

  useEffect(() => () => clearTimeout(timer.current), []);

  useEffect(() => {
    if (!shown) return;
    hideShownBubble?.();
    hideShownBubble = hide;
    window.addEventListener("pointerdown", hide, true);
    window.addEventListener("blur", hide);
    document.documentElement.addEventListener("mouseleave", hide);
    return () => {
      if (hideShownBubble === hide) hideShownBubble = null;
      window.removeEventListener("pointerdown", hide, true);
      window.removeEventListener("blur", hide);
      document.documentElement.removeEventListener("mouseleave", hide);
    };
  }, [shown, hide]);

  const onEnter = () => {
    clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      const target = wrapper.current;
      if (target) setPlacement(tooltipPlacement(target.getBoundingClientRect(), side));
    }, delay);
  };

  return (
    <span
      ref={wrapper}
      className={cn("inline-flex", className)}
      onMouseEnter={onEnter}
      onMouseLeave={hide}
      onPointerDown={hide}
    >
      {children}
      {placement &&
        createPortal(
          <div
            role="tooltip"
            className="pointer-events-none fixed z-[9999] rounded-md border border-border bg-bg-elevated px-2 py-1 text-xs font-medium whitespace-nowrap text-slate-200 shadow-lg animate-fade-in"
            style={placement}
          >
            {label}
          </div>,
          document.body,
        )}
    </span>
  );
}
