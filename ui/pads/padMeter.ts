// How a level (0..1) lights the segments of the pad meters.

/** Segments of a pad cell's meter. */
export const CELL_METER_SEGMENTS = 14;
/** The cell meter reads full scale at this level. */
const CELL_FULL_SCALE = 0.4;

/** Segment t of a cell meter is lit while the level is strictly above its step. */
export function cellSegmentLit(level: number, segment: number): boolean {
  return level > (CELL_FULL_SCALE * (segment + 1)) / CELL_METER_SEGMENTS;
}

/** How many segments `level` lights: they light from the first up. */
export function cellLitCount(level: number): number {
  let lit = 0;
  while (lit < CELL_METER_SEGMENTS && cellSegmentLit(level, lit)) lit++;
  return lit;
}

/** Green for the first ten segments, amber for three, red for the last. */
export function cellSegmentColor(segment: number): string {
  if (segment <= 9) return "#22c55e";
  if (segment <= 12) return "#f59e0b";
  return "#ef4444";
}

/** Segments per row of the sample editor's stereo meter. */
export const STEREO_METER_SEGMENTS = 16;

/**
 * Whether segment n of the left and right rows is lit for a level panned by `pan` (-1..1).
 * A row lights nothing in silence.
 */
export function stereoSegmentsLit(level: number, pan: number, segment: number) {
  const threshold = segment / (STEREO_METER_SEGMENTS - 1);
  const left = level * Math.min(1, 1 - pan);
  const right = level * Math.min(1, 1 + pan);
  return { left: left > 0 && left >= threshold, right: right > 0 && right >= threshold };
}

/** Green to n = 10, yellow to 13, red for the top two, as "r, g, b". */
export function stereoSegmentRgb(segment: number): string {
  if (segment <= 10) return "34, 197, 94";
  if (segment <= 13) return "250, 204, 21";
  return "239, 68, 68";
}
