// Where floating pieces (menus, tooltip bubbles) go, from the rectangle they belong to.

/** The least width of a dropdown menu; a right-aligned menu of this width ends under its trigger. */
export const MENU_MIN_WIDTH = 192;

export type MenuAlign = "left" | "right";

export interface Point {
  x: number;
  y: number;
}

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface MenuPlacement {
  left: number;
  top: number;
  /** Where the menu's bottom edge goes when there is no room under its opening point. */
  bottomWhenUp: number;
}

/** A click-opened menu: 8 px under the trigger, left-aligned or ending at its right edge. */
export function menuBelowTrigger(trigger: Box, align: MenuAlign): MenuPlacement {
  return {
    left: align === "left" ? trigger.left : trigger.right - MENU_MIN_WIDTH,
    top: trigger.bottom + 8,
    bottomWhenUp: trigger.top - 8,
  };
}

/** A right-click menu: 4 px under the pointer, at it or 180 px to its left. */
export function menuAtPointer(pointer: Point, align: MenuAlign): MenuPlacement {
  return {
    left: align === "left" ? pointer.x : pointer.x - 180,
    top: pointer.y + 4,
    bottomWhenUp: pointer.y - 4,
  };
}

/** The least gap kept between a menu and the window's edges. */
const WINDOW_MARGIN = 4;

/**
 * Keeps a menu of `size` inside a window of `viewport`: it opens upwards when it would run off
 * the bottom, and shifts in from the right and left edges.
 */
export function keepMenuInside(
  placement: MenuPlacement,
  size: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number } {
  let top = placement.top;
  if (top + size.height > viewport.height - WINDOW_MARGIN) {
    const upwards = placement.bottomWhenUp - size.height;
    top = upwards >= WINDOW_MARGIN ? upwards : viewport.height - WINDOW_MARGIN - size.height;
  }
  const rightmost = viewport.width - WINDOW_MARGIN - size.width;
  return {
    left: Math.max(WINDOW_MARGIN, Math.min(placement.left, rightmost)),
    top: Math.max(WINDOW_MARGIN, top),
  };
}

export type TooltipSide = "top" | "bottom" | "left" | "right";

export interface BubblePlacement {
  left: number;
  top: number;
  /** Moves the bubble so that the named point of it sits at (left, top). */
  transform: string;
}

/** The bubble's anchor point beside the target and which point of the bubble sits there. */
export function tooltipPlacement(target: Box, side: TooltipSide): BubblePlacement {
  const centreX = (target.left + target.right) / 2;
  const centreY = (target.top + target.bottom) / 2;
  switch (side) {
    case "top":
      return { left: centreX, top: target.top - 16, transform: "translate(-50%, -100%)" };
    case "bottom":
      return { left: centreX, top: target.bottom + 8, transform: "translate(-50%, 0)" };
    case "left":
      return { left: target.left - 16, top: centreY - 14, transform: "translate(-100%, -50%)" };
    case "right":
      return { left: target.right + 16, top: centreY - 14, transform: "translate(0, -50%)" };
  }
}
