// A page left alone asks for no animation frames and lets its audio context rest: the one frame
// loop runs while a pad sounds and stops once the last voice and the meters have come to rest,
// and a pad pressed after a long rest is heard (real host in serve mode, Chromium).

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { countFrames } from "../helpers/frameCount.mjs";
import { makeTempDir } from "../helpers/host.mjs";
import { liveShowStorage } from "../helpers/liveShow.mjs";
import { untilSounding } from "../helpers/padBoard.mjs";
import { openDriver } from "../helpers/pageDriver.mjs";

/**
 * In the page: resolves with the frames asked for so far once `quietMs` of the page's clock
 * have passed without one; rejects when that takes longer than `limitMs`.
 */
function framesOnceQuiet({ quietMs, limitMs }) {
  return new Promise((resolve, reject) => {
    const began = performance.now();
    let seen = window.framesAsked;
    let quietSince = performance.now();
    const check = () => {
      const now = performance.now();
      if (window.framesAsked !== seen) {
        seen = window.framesAsked;
        quietSince = now;
      }
      if (now - quietSince >= quietMs) resolve(seen);
      else if (now - began > limitMs) reject(new Error(`frames still asked after ${limitMs} ms`));
      else setTimeout(check, 50);
    };
    check();
  });
}

const quiet = { quietMs: 1500, limitMs: 20_000 };
/** Quiet for longer than the page waits before it suspends a silent audio context. */
const longRest = { quietMs: 14_000, limitMs: 40_000 };

/** In the page: true once a segment of a pad cell's meter is lit, so the voice is heard. */
const meterLit = () =>
  [...document.querySelectorAll("[data-pad-meter]")].some(
    (meter) => Number(meter.dataset.litSegments ?? 0) > 0,
  );

describe("an idle page", () => {
  it("asks for no frames at rest, sounds a pad pressed after a long rest, and stops after", async (t) => {
    const dir = makeTempDir();
    t.after(dir.remove);
    const page = await openDriver("serve", t, { storage: liveShowStorage(dir.dir) });
    await page.waitForTarget('[data-view="PadBoard"]');
    await page.evaluate(countFrames);

    const atRest = await page.evaluate(framesOnceQuiet, longRest);
    // A 1.5 s one-shot pad: the cell shows it sounding and silent again only through the
    // frame loop's level readings, so the loop ran and then came to rest. Its meter lights
    // only from what the voice's analyser hears, so the rested context sounds again.
    await page.press("2");
    await untilSounding(page, 1);
    await page.waitFor(meterLit, null, "the pad's meter lit");
    await untilSounding(page, 1, false);
    const afterSound = await page.evaluate(framesOnceQuiet, quiet);
    assert.ok(afterSound > atRest, "no frames while the pad sounded");
  });
});
