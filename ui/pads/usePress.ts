import { useRef, type PointerEvent } from "react";

/**
 * Pointer handlers for a press-and-hold control: a main-button press or a touch calls
 * `onDown` once; lifting, leaving or a cancelled touch calls `onUp`, but only for a press that
 * began here, so a pad held from the keyboard or MIDI is not cut by a passing pointer.
 */
export function usePress(onDown: () => void, onUp: () => void) {
  const pressedHere = useRef(false);
  const end = () => {
    if (!pressedHere.current) return;
    pressedHere.current = false;
    onUp();
  };
  return {
    onPointerDown: (event: PointerEvent) => {
      if (event.button !== 0) return;
      pressedHere.current = true;
      onDown();
    },
    onPointerUp: end,
    onPointerLeave: end,
    onPointerCancel: end,
  };
}
