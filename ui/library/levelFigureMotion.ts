// How the playing row's four level bars move: each swings between 30 % and 100 % of its height,
// eased in and out, forth and back, with its own period and start delay.

/** The four bars: period (s), start delay (s) and height as a share of the figure. */
export const LEVEL_BARS: ReadonlyArray<{ period: number; delay: number; height: number }> = [
  { period: 0.6, delay: 0, height: 1 },
  { period: 0.4, delay: 0.1, height: 0.66 },
  { period: 0.5, delay: 0.2, height: 0.75 },
  { period: 0.45, delay: 0.05, height: 0.5 },
];

const LOW = 0.3;

/** The ease-in-out curve (control points 0.42, 0 and 0.58, 1): its y at x in 0..1. */
export function easeInOut(x: number): number {
  const [x1, x2] = [0.42, 0.58];
  const curve = (t: number, a: number, b: number) =>
    3 * a * t * (1 - t) ** 2 + 3 * b * t * t * (1 - t) + t ** 3;
  // Bisection on the curve's x, which rises with t.
  let [low, high] = [0, 1];
  for (let step = 0; step < 20; step++) {
    const mid = (low + high) / 2;
    if (curve(mid, x1, x2) < x) low = mid;
    else high = mid;
  }
  return curve((low + high) / 2, 0, 1);
}

/**
 * The vertical scale (0.3..1) of a bar `seconds` after the figure appeared; before its delay
 * has passed it stands at full height.
 */
export function barScale(bar: { period: number; delay: number }, seconds: number): number {
  const run = (seconds - bar.delay) / bar.period;
  if (run < 0) return 1;
  const turn = Math.floor(run);
  const within = run - turn;
  const forth = turn % 2 === 0 ? within : 1 - within;
  return LOW + (1 - LOW) * easeInOut(forth);
}
