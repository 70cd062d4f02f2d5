// The arithmetic behind the controls, kept apart from drawing so it can be checked alone.

import { clamp } from "../../lib/helpers";

/** Pointer travel in px that sweeps a knob across its whole range. */
export const KNOB_DRAG_SPAN_PX = 150;

/** Where a value lies in its range, 0..1, for drawing; an empty range draws at the start. */
export function valueFraction(value: number, min: number, max: number): number {
  if (!(max > min)) return 0;
  return clamp((value - min) / (max - min), 0, 1);
}

function decimalsOf(step: number): number {
  const text = String(step);
  const exponent = /e-(\d+)$/.exec(text);
  if (exponent) return Number(exponent[1]);
  return text.includes(".") ? text.length - text.indexOf(".") - 1 : 0;
}

/** The nearest multiple of step from origin, without the float residue (0.1 * 13 is 1.3). */
export function snapToStep(value: number, step: number, origin = 0): number {
  if (!(step > 0)) return value;
  const snapped = origin + Math.round((value - origin) / step) * step;
  return Number(snapped.toFixed(Math.max(decimalsOf(step), decimalsOf(origin))));
}

export interface KnobDrag {
  startValue: number;
  startY: number;
}

/** A knob's value while dragged: up raises it, snapped to the step, held within the range. */
export function knobDragValue(
  drag: KnobDrag,
  currentY: number,
  min: number,
  max: number,
  step: number,
): number {
  const raw = drag.startValue + ((drag.startY - currentY) / KNOB_DRAG_SPAN_PX) * (max - min);
  return clamp(snapToStep(raw, step), min, max);
}

/**
 * A slider's value after a key press, as a standard range input moves it: arrows by one step on
 * the grid that starts at min, Home and End to the ends. Undefined for keys it does not take.
 */
export function sliderKeyValue(
  key: string,
  value: number,
  min: number,
  max: number,
  step: number,
): number | undefined {
  let next: number;
  switch (key) {
    case "ArrowUp":
    case "ArrowRight":
      next = value + step;
      break;
    case "ArrowDown":
    case "ArrowLeft":
      next = value - step;
      break;
    case "Home":
      return min;
    case "End":
      return max;
    default:
      return undefined;
  }
  return clamp(snapToStep(next, step, min), min, max);
}

/** A dragged size: the change added, held within its limits. */
export function resizeWithin(size: number, delta: number, min: number, max: number): number {
  return clamp(size + delta, min, max);
}

/** A marquee scrolls only when its text is more than 2 px wider than its box. */
export function marqueeOverflows(contentWidth: number, boxWidth: number): boolean {
  return contentWidth - boxWidth > 2;
}
