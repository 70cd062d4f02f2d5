import { useEffect, useRef, useState, type MouseEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { cn } from "../../lib/helpers";
import { type MenuAlign, type MenuPlacement, menuAtPointer, menuBelowTrigger } from "./placement";
import { useMenuInsideWindow } from "./useMenuInsideWindow";

/** Marks an element inside a menu whose click closes the menu; every MenuItem carries it. */
export const MENU_CLOSE_ATTRIBUTE = "data-menu-close";

export interface DropdownMenuProps {
  /** Builds the trigger; it may show an open look. */
  trigger: (open: boolean) => ReactNode;
  /** Builds the menu content, given the function that closes the menu. */
  children: (close: () => void) => ReactNode;
  align?: MenuAlign;
  triggerEvent?: "click" | "contextmenu";
  className?: string;
}

/**
 * A menu under its trigger on a click, or at the pointer on a right click. Its position is fixed
 * when it opens; a press outside it or a click on a marked item closes it, Escape does not.
 */
export function DropdownMenu({
  trigger,
  children,
  align = "right",
  triggerEvent = "click",
  className,
}: DropdownMenuProps) {
  const wrapper = useRef<HTMLDivElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<MenuPlacement | null>(null);
  const open = position !== null;
  const close = () => setPosition(null);

  useEffect(() => {
    if (!open) return;
    const onMouseDown = (event: globalThis.MouseEvent) => {
      const target = event.target as Node;
      if (wrapper.current?.contains(target) || menu.current?.contains(target)) return;
      setPosition(null);
    };
    document.addEventListener("mousedown", onMouseDown);
    return () => document.removeEventListener("mousedown", onMouseDown);
  }, [open]);

  const placeInside = useMenuInsideWindow(position);

  const onTriggerClick = (event: MouseEvent<HTMLElement>) => {
    if (triggerEvent !== "click") return;
    const rect = event.currentTarget.getBoundingClientRect();
    setPosition(open ? null : menuBelowTrigger(rect, align));
  };
  const onTriggerContextMenu = (event: MouseEvent) => {
    if (triggerEvent !== "contextmenu") return;
    event.preventDefault();
    setPosition(open ? null : menuAtPointer({ x: event.clientX, y: event.clientY }, align));
  };
  const onMenuClick = (event: MouseEvent) => {
    if ((event.target as Element).closest(`[${MENU_CLOSE_ATTRIBUTE}]`)) setPosition(null);
  };

  return (
    <div ref={wrapper} className={cn("relative inline-block", className)}>
      <div onClick={onTriggerClick} onContextMenu={onTriggerContextMenu}>
        {trigger(open)}
      </div>
      {position &&
        createPortal(
          <div
            ref={(element) => {
              menu.current = element;
              placeInside(element);
            }}
            role="menu"
            className="surface fixed z-[9999] min-w-48 py-1 shadow-xl animate-fade-in"
            style={{ left: position.left, top: position.top }}
            onClick={onMenuClick}
          >
            {children(close)}
          </div>,
          document.body,
        )}
    </div>
  );
}

export interface MenuItemProps {
  icon?: ReactNode;
  children: ReactNode;
  onClick?: (event: MouseEvent<HTMLButtonElement>) => void;
  danger?: boolean;
  className?: string;
}

/** A menu row; choosing it runs its action and closes the menu. */
export function MenuItem({ icon, children, onClick, danger, className }: MenuItemProps) {
  return (
    <button
      type="button"
      role="menuitem"
      {...{ [MENU_CLOSE_ATTRIBUTE]: "" }}
      className={cn(
        "flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm",
        danger ? "text-danger hover:bg-danger/15" : "text-slate-200 hover:bg-bg-elevated",
        className,
      )}
      onClick={onClick}
    >
      {icon}
      {children}
    </button>
  );
}

/** A thin line between menu rows. */
export function MenuSeparator() {
  return <div role="separator" className="my-1 h-px bg-border" />;
}
