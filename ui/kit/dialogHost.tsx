// Draws the dialog that useDialog holds: overlay, backdrop, panel, header and body.

import { useEffect, useRef, type MouseEvent } from "react";
import { type DialogSize, useDialog } from "./dialog";
import { trapFocus } from "./focusTrap";
import { cn } from "../lib/helpers";

const panelWidths: Record<DialogSize, string> = {
  sm: "max-w-[24rem]",
  md: "max-w-[28rem]",
  lg: "max-w-[42rem]",
  xl: "max-w-[56rem]",
};

export function DialogHost() {
  const { open, title, description, content, size, hideHeader, aboveOverlays, close } = useDialog();
  const pressedOnBackdrop = useRef(false);
  const panel = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open || !panel.current) return;
    return trapFocus(panel.current);
  }, [open]);

  useEffect(() => {
    if (!open) return;
    // Listens on the window and lets the press through: the shortcut hook hears it too.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [open, close]);

  if (!open) return null;

  // Only a click pressed and released on the backdrop closes; a drag out of the panel does not.
  const onBackdropMouseDown = (event: MouseEvent) => {
    pressedOnBackdrop.current = event.target === event.currentTarget;
  };
  const onBackdropClick = (event: MouseEvent) => {
    if (pressedOnBackdrop.current && event.target === event.currentTarget) close();
    pressedOnBackdrop.current = false;
  };

  return (
    <div
      className={cn(
        "fixed inset-0 flex items-center justify-center p-4 animate-fade-in",
        // The welcome card lies at layer 100.
        aboveOverlays ? "z-[150]" : "z-50",
      )}
    >
      <div
        data-dialog-backdrop=""
        className="absolute inset-0 bg-black/60 backdrop-blur-xs"
        onMouseDown={onBackdropMouseDown}
        onClick={onBackdropClick}
      />
      <div
        ref={panel}
        tabIndex={-1}
        role="dialog"
        aria-modal="true"
        aria-label={title || undefined}
        className={cn(
          "surface relative w-full shadow-2xl outline-none animate-scale-in",
          panelWidths[size ?? "md"],
        )}
      >
        {!hideHeader && (
          <div className="flex items-start justify-between gap-4 border-b border-border px-5 py-4">
            <div>
              <h2 className="text-base font-semibold text-slate-100">{title}</h2>
              {description && <p className="mt-0.5 text-sm text-slate-400">{description}</p>}
            </div>
            <button
              type="button"
              aria-label="Close"
              className="text-xl leading-none text-slate-400 hover:text-white"
              onClick={close}
            >
              ×
            </button>
          </div>
        )}
        <div className={cn("max-h-[70vh] overflow-y-auto", !hideHeader && "p-5")}>{content}</div>
      </div>
    </div>
  );
}
