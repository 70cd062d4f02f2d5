// The window's sound does not wait for a person: a show run from MIDI, or restarted mid-event,
// must be heard before anyone clicks or presses a key in the page.

import assert from "node:assert/strict";
import { after, it } from "node:test";
import { openDriver, stopDesktop } from "../helpers/pageDriver.mjs";

after(stopDesktop);

it("starts an audio context in the window that nobody has touched", async (t) => {
  const driver = await openDriver("window", t, { firstTouch: false });
  const state = await driver.evaluate(async () => {
    const context = new AudioContext();
    await new Promise((later) => setTimeout(later, 500));
    return context.state;
  });
  assert.equal(state, "running");
});
