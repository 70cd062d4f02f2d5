// MIDI in the desktop window, whose web view has none of its own: the host's ports reach the
// page with the same shape. With the host's loopback ports (what is sent to the output comes
// back on the input), LED messages leave the page, pass through the host and come back as
// input, and messages sent into the host drive a bound volume and a learn. Without a sequencer
// the MIDI tab says MIDI is not available.

import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { makeTempDir, returningOperator } from "../helpers/host.mjs";
import { padRecord } from "../helpers/padBoard.mjs";
import { openDriver, stopDesktop } from "../helpers/pageDriver.mjs";

after(stopDesktop);

const loopbackIn = "Zelvano Loopback In";
const loopbackOut = "Zelvano Loopback Out";
const storedDocument = (state) => JSON.stringify({ state, version: 0 });

async function showMidiTab(page) {
  await page.click({ role: "button", name: "Settings" });
  await page.click({ role: "tab", name: "MIDI", exact: true });
  await page.waitForTarget("[data-midi-devices]");
}

const signal = (page) => page.text("[data-midi-signal]");
const deviceLine = (page) => page.text("[data-midi-devices]");
const stored = (page, key) =>
  page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state ?? null, key);

/** Sends bytes into the host's loopback output over the page's own wire, as the page would. */
const sendIntoHost = (page, data) =>
  page.evaluate(async (bytes) => {
    const host = window.__ZELVANO_INTERNALS__;
    const reply = await fetch(`${host.ipcBase}/${encodeURIComponent("midi|send")}`, {
      method: "POST",
      headers: { "Zelvano-Window": host.label, "Content-Type": "application/json" },
      body: JSON.stringify({ port: "loopback-out", data: bytes }),
    });
    return reply.ok ? "sent" : await reply.text();
  }, data);

describe("MIDI in the window", () => {
  it("carries LED messages out and input in through the host's loopback ports", async (t) => {
    const bank = [padRecord(0, { dataUrl: "/missing.wav" }), padRecord(1), padRecord(2)];
    const storage = {
      ...returningOperator(),
      "zelvano-pads-v3": storedDocument({ banks: [bank, bank, bank, bank], activeBank: 0 }),
      "zelvano-midi-v2": storedDocument({
        enabled: true,
        bindings: [
          // Lit through the output of this name; the loopback hands it back on its input.
          {
            id: "led",
            deviceName: loopbackOut,
            kind: "note",
            number: 36,
            channel: 0,
            action: "pad_0",
          },
          {
            id: "fader",
            deviceName: loopbackIn,
            kind: "cc",
            number: 7,
            channel: 0,
            action: "music_vol_abs",
          },
        ],
      }),
    };
    const page = await openDriver("window", t, { args: ["--midi-loopback"], storage });
    await showMidiTab(page);
    assert.equal(await deviceLine(page), "1 connected device");

    // The loaded pad's LED, in its colour (cyan: velocity 37), came back as input.
    await page.waitFor(
      (expected) => document.querySelector("[data-midi-signal]")?.textContent === expected,
      `${loopbackIn} • NOTE #36 • Ch 1 • Val 37`,
      "the LED message back as input",
    );

    // A fader move sent into the host sets the bound volume.
    assert.equal(await sendIntoHost(page, [0xb0, 7, 127]), "sent");
    await page.waitFor(
      () => JSON.parse(localStorage.getItem("zelvano-settings-v2")).state.musicVolume === 1,
      null,
      "the music volume set by the fader",
    );
    assert.equal(await signal(page), `${loopbackIn} • CC #7 • Ch 1 • Val 127`);

    // Learning in the window: the next control sent in is bound and listed.
    await page.fill('select[aria-label="Add binding"]', "sfx_vol_abs");
    assert.equal(await sendIntoHost(page, [0xb2, 10, 64]), "sent");
    await page.waitFor(
      () =>
        JSON.parse(localStorage.getItem("zelvano-midi-v2")).state.bindings.some(
          (binding) => binding.action === "sfx_vol_abs",
        ),
      null,
      "the learnt binding",
    );
    const learnt = (await stored(page, "zelvano-midi-v2")).bindings.find(
      (binding) => binding.action === "sfx_vol_abs",
    );
    assert.deepEqual(
      { ...learnt, id: undefined },
      {
        id: undefined,
        deviceName: loopbackIn,
        kind: "cc",
        number: 10,
        channel: 2,
        action: "sfx_vol_abs",
      },
    );
    assert.deepEqual(
      await page.evaluate(() =>
        [...document.querySelectorAll('[aria-label="MIDI bindings"] [data-control]')].map(
          (cell) => cell.textContent,
        ),
      ),
      ["NOTE #36 Ch 1", "CC #7 Ch 1", "CC #10 Ch 3"],
    );

    // A message the host refuses reaches nobody.
    assert.equal(await sendIntoHost(page, [0xf0, 1, 0xf7]), "status byte 240 is not offered");
    assert.equal(await signal(page), `${loopbackIn} • CC #10 • Ch 3 • Val 64`);
  });

  it("says MIDI is not available where the host has no sequencer", async (t) => {
    // A sound configuration that names no sequencer: the same on a machine that has one.
    const files = makeTempDir("zelvano-alsa-");
    t.after(files.remove);
    const config = join(files.dir, "asound.conf");
    writeFileSync(config, "");
    const page = await openDriver("window", t, {
      env: { ALSA_CONFIG_PATH: config },
      storage: returningOperator(),
    });
    await showMidiTab(page);
    await page.waitFor(
      () => document.querySelector("[data-midi-devices]")?.textContent === "MIDI is not available",
      null,
      "the tab saying MIDI is not available",
    );
    assert.equal(await page.attribute({ role: "switch" }, "aria-checked"), "false");
    assert.equal(page.host.child.exitCode, null, "the host runs on");
  });
});
