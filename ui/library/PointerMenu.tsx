// A context menu at the pointer, above everything; a choice, a press outside it or Escape
// closes it.

import { type ReactNode, useMemo } from "react";
import { createPortal } from "react-dom";
import { MENU_CLOSE_ATTRIBUTE, Popover, useMenuInsideWindow } from "../kit/controls";

export interface PointerMenuProps {
  x: number;
  y: number;
  onClose: () => void;
  children: ReactNode;
}

export function PointerMenu({ x, y, onClose, children }: PointerMenuProps) {
  const placement = useMemo(() => ({ left: x, top: y, bottomWhenUp: y }), [x, y]);
  const placeInside = useMenuInsideWindow(placement);
  return createPortal(
    <div
      ref={placeInside}
      role="menu"
      className="surface fixed z-[9999] min-w-48 py-1 shadow-xl animate-fade-in"
      style={{ left: x, top: y }}
      onClick={(event) => {
        if ((event.target as Element).closest(`[${MENU_CLOSE_ATTRIBUTE}]`)) onClose();
      }}
    >
      <Popover onClose={onClose}>{children}</Popover>
    </div>,
    document.body,
  );
}

/** A small muted heading between menu rows. */
export function MenuHeading({ children }: { children: ReactNode }) {
  return (
    <div className="px-3 pt-1.5 pb-1 text-[10px] font-bold tracking-wider text-slate-500 uppercase">
      {children}
    </div>
  );
}
