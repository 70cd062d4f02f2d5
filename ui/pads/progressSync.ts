/** How far the drawn progress may stray from the engine's before it is set again. */
const DRIFT_LIMIT = 0.03;

/**
 * Whether an animation `shownMs` into its run has strayed from the engine's progress (0..1)
 * of a pass of `cycleMs`: a retriggered voice starts over, a late start lags. A loop's drawn
 * and reported positions on either side of the pass's end count as together.
 */
export function progressDrift(
  shownMs: number,
  progress: number,
  cycleMs: number,
  loop: boolean,
): boolean {
  const shown = loop ? (shownMs % cycleMs) / cycleMs : Math.min(1, shownMs / cycleMs);
  let gap = Math.abs(shown - progress);
  if (loop) gap = Math.min(gap, 1 - gap);
  return gap > DRIFT_LIMIT;
}
