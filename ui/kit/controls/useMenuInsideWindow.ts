import { useCallback } from "react";
import { type MenuPlacement, keepMenuInside } from "./placement";

/**
 * A ref for an open menu at `placement` that moves it inside the window as it is mounted,
 * before it is first painted, so a menu opened near an edge never shows cut off.
 */
export function useMenuInsideWindow(placement: MenuPlacement | null) {
  return useCallback(
    (element: HTMLElement | null) => {
      if (!element || !placement) return;
      // Layout sizes, not the box: the opening animation scales the menu.
      const inside = keepMenuInside(
        placement,
        { width: element.offsetWidth, height: element.offsetHeight },
        { width: window.innerWidth, height: window.innerHeight },
      );
      element.style.left = `${inside.left}px`;
      element.style.top = `${inside.top}px`;
    },
    [placement],
  );
}
