// The pointer sensors of a drag-to-reorder list.

import { PointerSensor, useSensor, useSensors } from "@dnd-kit/core";
import { useMemo } from "react";

/**
 * Sensors that start a drag once the pointer has moved `distance` pixels with the button held,
 * so a plain click stays a click. The options are one object for as long as the distance holds:
 * new ones each render would give the drag context new sensors, and every item it holds would
 * render again.
 */
export function useDragSensors(distance: number) {
  const options = useMemo(() => ({ activationConstraint: { distance } }), [distance]);
  return useSensors(useSensor(PointerSensor, options));
}
