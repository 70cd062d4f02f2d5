// The window's sound does not wait for a person: a show run from MIDI, or restarted mid-event,
// must be heard before anyone clicks or presses a key in the page.

import assert from "node:assert/strict";
import { after, it } from "node:test";
import { openDriver, stopDesktop } from "../helpers/pageDriver.mjs";

after(stopDesktop);

it("starts an audio context in the window that nobody has touched", async (t) => {
  const driver = await openDriver("window", t, { firstTouch: false });
  // A context that may start is running once its clock moves; one held for a gesture never
  // does (the wait gives up on the page's clock, far beyond a start on a busy machine).
  const state = await driver.evaluate(async () => {
    const context = new AudioContext();
    const giveUp = performance.now() + 15_000;
    while (context.currentTime === 0 && performance.now() < giveUp) {
      await new Promise((later) => setTimeout(later, 20));
    }
    return context.state;
  });
  assert.equal(state, "running");
});
