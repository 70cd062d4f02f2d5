import { useEffect, useLayoutEffect, useRef, type ReactNode } from "react";

export interface PopoverProps {
  onClose: () => void;
  children: ReactNode;
  className?: string;
}

/** Calls onClose on a mouse press outside its content or on Escape; the caller places it. */
export function Popover({ onClose, children, className }: PopoverProps) {
  const content = useRef<HTMLDivElement>(null);
  const latestOnClose = useRef(onClose);

  useLayoutEffect(() => {
    latestOnClose.current = onClose;
  });

  useEffect(() => {
    const onMouseDown = (event: MouseEvent) => {
      if (!content.current?.contains(event.target as Node)) latestOnClose.current();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") latestOnClose.current();
    };
    document.addEventListener("mousedown", onMouseDown);
    window.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("mousedown", onMouseDown);
      window.removeEventListener("keydown", onKeyDown);
    };
  }, []);

  return (
    <div ref={content} className={className}>
      {children}
    </div>
  );
}
