import { expect, it } from "vitest";
import { progressDrift } from "./progressSync";

it.each([
  // shown ms, engine progress, pass ms, loop, drifted
  [500, 0.5, 1000, false, false],
  [520, 0.5, 1000, false, false],
  [900, 0.05, 1000, false, true], // a retriggered one-shot starts over
  [5000, 1, 1000, false, false], // a finished one-shot stays full
  [2990, 0.005, 1000, true, false], // a loop around its end
  [2500, 0.1, 1000, true, true],
])(
  "%s ms shown against %s of %s ms (loop %s) drifted: %s",
  (shownMs, progress, cycleMs, loop, drifted) => {
    expect(progressDrift(shownMs, progress, cycleMs, loop)).toBe(drifted);
  },
);
