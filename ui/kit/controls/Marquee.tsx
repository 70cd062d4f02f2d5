import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { cn } from "../../lib/helpers";
import { marqueeOverflows } from "./controlMath";

export interface MarqueeProps {
  children: ReactNode;
  className?: string;
  /** Off: the text is cut with an ellipsis instead of scrolling. */
  enableScroll?: boolean;
}

/** Measured again this long after a change, once layout and fonts have settled. */
const REMEASURE_DELAY_MS = 100;

/** One line that scrolls in an endless loop while it is wider than its box. */
export function Marquee({ children, className = "", enableScroll = true }: MarqueeProps) {
  const box = useRef<HTMLDivElement>(null);
  const firstCopy = useRef<HTMLSpanElement>(null);
  const [overflowing, setOverflowing] = useState(false);

  const measure = useCallback(() => {
    const boxElement = box.current;
    const copy = firstCopy.current;
    if (!boxElement || !copy) return;
    const style = getComputedStyle(boxElement);
    const innerWidth =
      boxElement.clientWidth -
      parseFloat(style.paddingLeft || "0") -
      parseFloat(style.paddingRight || "0");
    setOverflowing(marqueeOverflows(copy.getBoundingClientRect().width, innerWidth));
  }, []);

  useEffect(() => {
    if (!enableScroll) return;
    measure();
    const timer = setTimeout(measure, REMEASURE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [children, enableScroll, measure]);

  useEffect(() => {
    if (!enableScroll || !box.current) return;
    window.addEventListener("resize", measure);
    const observer = new MutationObserver(measure);
    observer.observe(box.current, { childList: true, characterData: true, subtree: true });
    return () => {
      window.removeEventListener("resize", measure);
      observer.disconnect();
    };
  }, [enableScroll, measure]);

  if (!enableScroll) return <div className={cn("truncate", className)}>{children}</div>;

  return (
    <div ref={box} className={cn("w-full overflow-hidden whitespace-nowrap", className)}>
      <div className={cn("inline-flex w-max gap-12", overflowing && "animate-marquee")}>
        <span ref={firstCopy}>{children}</span>
        {overflowing && <span aria-hidden="true">{children}</span>}
      </div>
    </div>
  );
}
