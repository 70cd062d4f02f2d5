// MIDI control in the real host (serve mode) and Chromium, with a scripted MIDI access: the
// notice of a controller plugged in, learning notes and controls, controls running actions,
// LED messages following the pads, preset files written and read through the host.

import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { installFakeMidi, playMidi, sentMidi } from "../helpers/fakeMidi.mjs";
import { eventually, makeTempDir, openHostPage } from "../helpers/host.mjs";
import { padRecord } from "../helpers/padBoard.mjs";
import { constantWav } from "../helpers/wav.mjs";

const storedDocument = (state) => JSON.stringify({ state, version: 0 });
const controller = { id: "in-1", name: "Pad Controller" };
const controllerOut = { id: "out-1", name: "Pad Controller" };

function storage({ midi, pads, shortcuts } = {}) {
  const items = {
    "zelvano-cleaned-v2": "true",
    "zelvano-settings-v2": storedDocument({ hasSeenWelcome: true, hasLoadedDefaultScene: true }),
  };
  if (midi) items["zelvano-midi-v2"] = storedDocument(midi);
  if (pads) items["zelvano-pads-v3"] = storedDocument(pads);
  if (shortcuts) items["zelvano-shortcuts-v2"] = storedDocument(shortcuts);
  return items;
}

async function openMidiApp(t, { midi = {}, items, args } = {}) {
  const opened = await openHostPage(t, { storage: items ?? storage(), args });
  await installFakeMidi(opened.context, {
    inputs: [controller],
    outputs: [controllerOut],
    ...midi,
  });
  await opened.page.reload();
  await opened.page.waitForSelector("nav");
  return opened;
}

async function showMidiTab(page) {
  await page.keyboard.press("Control+Comma");
  await page.getByRole("tab", { name: "MIDI" }).click();
}

const stored = (page, key) =>
  page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state, key);
const midiBindings = async (page) => (await stored(page, "zelvano-midi-v2"))?.bindings ?? [];

describe("MIDI input", () => {
  it("announces a controller plugged in, after any open dialog, and learns notes and controls", async (t) => {
    const { page, consoleLines } = await openMidiApp(t);
    await showMidiTab(page);
    assert.equal(await page.locator("[data-midi-devices]").textContent(), "1 connected device");
    assert.equal(
      await page.getByRole("dialog").count(),
      0,
      "no notice for a port present at start",
    );

    await page.evaluate(() => window.fakeMidi.plugIn("input", { id: "in-2", name: "Deck Two" }));
    const notice = page.getByRole("dialog", { name: "MIDI Device Connected" });
    await notice.waitFor();
    assert.match(await notice.textContent(), /Deck Two has been connected and is ready to use\./);
    await notice.getByRole("button", { name: "Got it" }).click();

    // A notice waits for the dialog that is open.
    await page.getByRole("button", { name: "Save Profile" }).click();
    await page.evaluate(() => window.fakeMidi.plugIn("input", { id: "in-3", name: "" }));
    await page.waitForTimeout(200);
    assert.equal(await page.getByRole("dialog", { name: "Save MIDI Preset" }).count(), 1);
    await page.getByRole("button", { name: "Cancel" }).click();
    await notice.waitFor();
    assert.match(await notice.textContent(), /A new MIDI device has been connected/);
    await notice.getByRole("button", { name: "Got it" }).click();
    await notice.waitFor({ state: "detached" });

    // A note on channel 10 learnt for a pad position.
    await page.getByRole("combobox", { name: "Add binding" }).selectOption("pad_2");
    assert.match(await page.getByRole("status").textContent(), /bind "pad_2"/);
    await playMidi(page, "in-1", [0x80, 36, 64]);
    assert.equal((await midiBindings(page)).length, 0, "a release does not bind");
    await playMidi(page, "in-1", [0x99, 36, 100]);
    assert.equal(
      await page.locator("[data-midi-signal]").textContent(),
      "Pad Controller • NOTE #36 • Ch 10 • Val 100",
    );
    const [padBinding] = await midiBindings(page);
    assert.deepEqual(
      { ...padBinding, id: undefined },
      {
        id: undefined,
        deviceName: "Pad Controller",
        kind: "note",
        number: 36,
        channel: 9,
        action: "pad_2",
      },
    );

    // A button learnt for a volume step: the release of the learning press runs nothing.
    await page.getByRole("combobox", { name: "Add binding" }).selectOption("music_vol_down");
    await playMidi(page, "in-1", [0xb0, 20, 127]);
    await playMidi(page, "in-1", [0xb0, 20, 0]);
    assert.equal((await stored(page, "zelvano-settings-v2")).musicVolume, undefined, "unchanged");
    await playMidi(page, "in-1", [0xb0, 20, 127]);
    await playMidi(page, "in-1", [0xb0, 20, 0]);
    assert.equal((await stored(page, "zelvano-settings-v2")).musicVolume, 0.85 - 0.05 - 0.05);

    // A fader learnt for the pad volume: its sweep is ignored until it settles, then it sets.
    await page.getByRole("combobox", { name: "Add binding" }).selectOption("sfx_vol_abs");
    await playMidi(page, "in-2", [0xb3, 7, 90]);
    await playMidi(page, "in-2", [0xb3, 7, 91]);
    assert.equal((await stored(page, "zelvano-settings-v2")).sfxVolume, 1, "unchanged");
    await page.waitForTimeout(1600);
    await playMidi(page, "in-2", [0xb3, 7, 64]);
    assert.equal((await stored(page, "zelvano-settings-v2")).sfxVolume, 64 / 127);

    const rows = page.getByRole("list", { name: "MIDI bindings" }).getByRole("listitem");
    assert.deepEqual(await rows.locator("[data-control]").allTextContents(), [
      "NOTE #36 Ch 10",
      "CC #20 Ch 1",
      "CC #7 Ch 4",
    ]);
    // One-byte messages (clock) change nothing.
    await playMidi(page, "in-1", [0xf8]);
    assert.equal((await stored(page, "zelvano-midi-v2")).lastEvent, undefined);
    assert.deepEqual(
      consoleLines.filter((line) => line.startsWith("error") || line.startsWith("pageerror")),
      [],
    );
  });

  it("says MIDI is not available instead of showing input on, and asks for nothing while off", async (t) => {
    const missing = await openMidiApp(t, { midi: { available: false } });
    await showMidiTab(missing.page);
    assert.equal(
      await missing.page.locator("[data-midi-devices]").textContent(),
      "MIDI is not available",
    );
    assert.equal(await missing.page.getByRole("switch").getAttribute("aria-checked"), "false");

    const off = await openMidiApp(t, { items: storage({ midi: { enabled: false } }) });
    await showMidiTab(off.page);
    assert.equal(await off.page.evaluate(() => window.fakeMidi.state.requests), 0);
    await off.page.evaluate(() => (window.fakeMidi.state.deny = true));
    await off.page.getByRole("switch").click();
    await off.page
      .getByRole("dialog", { name: "Connecting MIDI..." })
      .waitFor({ state: "detached" });
    assert.equal((await stored(off.page, "zelvano-midi-v2")).enabled, false);
    await off.page.evaluate(() => (window.fakeMidi.state.deny = false));
    await off.page.getByRole("switch").click();
    await eventually(async () => (await stored(off.page, "zelvano-midi-v2")).enabled, "input on");
  });
});

describe("MIDI LEDs", () => {
  const loadedPad = (id, color) => ({
    ...padRecord(id, { dataUrl: "/missing.wav", settings: { volume: 1 } }),
    color,
  });
  const emptyPad = (id) => padRecord(id);

  it("light bound pads in their colour, dark when empty, and follow the bank", async (t) => {
    const bank0 = [loadedPad(0, "#22D3EE"), emptyPad(1), ...[2, 3].map((id) => emptyPad(id))];
    const bank1 = [emptyPad(0), loadedPad(1, "#EF4444"), emptyPad(2), emptyPad(3)];
    const binding = (number, action) => ({
      id: `b-${number}`,
      deviceName: "Pad Controller",
      kind: "note",
      number,
      channel: 0,
      action,
    });
    const items = storage({
      pads: { banks: [bank0, bank1, bank0, bank0], activeBank: 0 },
      midi: {
        bindings: [
          binding(36, "pad_0"),
          binding(37, "pad_1"),
          { ...binding(38, "pad_0"), deviceName: "Elsewhere" },
          { ...binding(39, "pad_0"), kind: "cc" },
        ],
      },
    });
    const { page } = await openMidiApp(t, { items });
    const ledsSent = async () => (await sentMidi(page)).map((message) => message.bytes);
    await eventually(async () => (await ledsSent()).length >= 2, "the first LED messages");
    await page.waitForTimeout(300);
    assert.deepEqual(await ledsSent(), [
      [0x90, 36, 37],
      [0x90, 37, 0],
    ]);

    await page.keyboard.press("ArrowRight");
    await eventually(async () => (await ledsSent()).length === 4, "LEDs of bank 1");
    assert.deepEqual((await ledsSent()).slice(2), [
      [0x90, 36, 0],
      [0x90, 37, 9],
    ]);

    // Input switched off and on again sends every value anew.
    await showMidiTab(page);
    await page.getByRole("switch").click();
    await page.getByRole("switch").click();
    await eventually(async () => (await ledsSent()).length === 6, "LEDs sent again");
  });
});

describe("MIDI preset files", () => {
  it("exports the bindings, refuses a bad file without a change, and imports a good one", async (t) => {
    const files = makeTempDir("zelvano-midi-");
    t.after(files.remove);
    const exported = join(files.dir, "show.json");
    const bad = join(files.dir, "bad.json");
    const answersFile = join(files.dir, "answers.json");
    writeFileSync(answersFile, JSON.stringify([exported, bad, null, exported]));
    const bindings = [
      {
        id: "a",
        deviceName: "Pad Controller",
        kind: "note",
        number: 36,
        channel: 0,
        action: "pad_0",
      },
      {
        id: "b",
        deviceName: "Pad Controller",
        kind: "cc",
        number: 7,
        channel: 2,
        action: "scene_x",
      },
    ];
    const { page } = await openMidiApp(t, {
      items: storage({ midi: { bindings } }),
      args: ["--dialog-answers", answersFile],
    });
    await showMidiTab(page);

    await page.getByRole("button", { name: "Export to File" }).click();
    const exportDone = page.getByRole("dialog", { name: "Export Successful" });
    await exportDone.waitFor();
    assert.match(await exportDone.textContent(), new RegExp(`MIDI preset saved to ${exported}`));
    const text = readFileSync(exported, "utf8");
    assert.equal(
      text,
      JSON.stringify(
        {
          version: 1,
          bindings: bindings.map(({ id, ...rest }) => ({ ...rest, id })),
        },
        null,
        2,
      ),
    );
    await page.keyboard.press("Escape");

    const badBindings = [{ ...bindings[0], channel: 32 }];
    writeFileSync(bad, JSON.stringify({ version: 1, bindings: badBindings }));
    await page.getByRole("button", { name: "Import from File" }).click();
    const failed = page.getByRole("dialog", { name: "Import Failed" });
    await failed.waitFor();
    assert.match(
      await failed.textContent(),
      /Error: Invalid preset format\. Binding 1 has channel 32/,
    );
    assert.deepEqual(await midiBindings(page), bindings);
    await page.keyboard.press("Escape");

    // A cancelled choice does nothing; the exported file comes back whole.
    await page.getByRole("button", { name: "Import from File" }).click();
    await page.getByRole("button", { name: "Remove pad_0" }).click({ force: true });
    assert.equal((await midiBindings(page)).length, 1);
    await page.getByRole("button", { name: "Import from File" }).click();
    const imported = page.getByRole("dialog", { name: "Import Successful" });
    await imported.waitFor();
    assert.match(await imported.textContent(), /Loaded 2 bindings\./);
    assert.deepEqual(
      (await midiBindings(page)).map(({ id, action }) => [id, action]),
      [
        ["a", "pad_0"],
        ["b", "scene_x"],
      ],
    );
  });

  it("saves profiles under a trimmed name and asks before deleting one", async (t) => {
    const { page } = await openMidiApp(t);
    await showMidiTab(page);
    await page.getByRole("button", { name: "Save Profile" }).click();
    const field = page.getByPlaceholder("e.g. Numark DJ2Go");
    await field.fill("   ");
    await field.press("Enter");
    assert.equal(await page.getByRole("dialog", { name: "Save MIDI Preset" }).count(), 1);
    await field.fill("  Friday Show  ");
    await field.press("Enter");
    assert.deepEqual(
      (await stored(page, "zelvano-midi-v2")).presets.map((preset) => preset.name),
      ["Friday Show"],
    );
    await page.getByRole("button", { name: "Manage profiles" }).click();
    await page.getByRole("button", { name: "Delete profile Friday Show" }).click();
    const confirm = page.getByRole("dialog", { name: "Delete profile?" });
    await confirm.getByRole("button", { name: "Cancel" }).click();
    assert.equal((await stored(page, "zelvano-midi-v2")).presets.length, 1);
    await page.getByRole("button", { name: "Delete profile Friday Show" }).click();
    await confirm.getByRole("button", { name: "Delete" }).click();
    assert.equal((await stored(page, "zelvano-midi-v2")).presets.length, 0);
  });
});

describe("pads from keys and notes", () => {
  /** Records every start and stop of an audio buffer source: the pad voices here. */
  function recordVoices() {
    const events = [];
    const { start, stop } = AudioBufferSourceNode.prototype;
    AudioBufferSourceNode.prototype.start = function (...args) {
      events.push("start");
      return start.apply(this, args);
    };
    AudioBufferSourceNode.prototype.stop = function (...args) {
      events.push("stop");
      return stop.apply(this, args);
    };
    Object.defineProperty(window, "voiceEventsForTest", { value: events });
  }

  it("a hold pad sounds while its key or note is held, and stops when the window loses focus", async (t) => {
    const files = makeTempDir("zelvano-hold-");
    t.after(files.remove);
    const clip = join(files.dir, "hold.wav");
    writeFileSync(clip, constantWav({ level: 0.25, seconds: 6, sampleRate: 44100 }));
    const holdPad = padRecord(0, {
      dataUrl: clip,
      label: "Hold",
      mode: "hold",
      settings: { volume: 1 },
    });
    const items = storage({
      pads: { banks: [[holdPad]], activeBank: 0 },
      shortcuts: { bindings: [{ id: "pad_0", action: "pad_0", key: "q" }] },
      midi: {
        bindings: [
          {
            id: "n",
            deviceName: "Pad Controller",
            kind: "note",
            number: 36,
            channel: 0,
            action: "pad_0",
          },
        ],
      },
    });
    const opened = await openHostPage(t, { storage: items });
    await installFakeMidi(opened.context, { inputs: [controller], outputs: [controllerOut] });
    await opened.context.addInitScript(recordVoices);
    const { page } = opened;
    await page.reload();
    await page.waitForSelector("nav");
    const voices = () => page.evaluate(() => window.voiceEventsForTest.join(" "));
    const becomes = (wanted) => eventually(async () => (await voices()) === wanted, wanted);

    await page.keyboard.down("q");
    await becomes("start");
    await page.keyboard.up("q");
    await becomes("start stop");

    await page.keyboard.down("q");
    await becomes("start stop start");
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    await becomes("start stop start stop");
    await page.keyboard.up("q");

    await playMidi(page, "in-1", [0x90, 36, 100]);
    await becomes("start stop start stop start");
    await playMidi(page, "in-1", [0x80, 36, 64]);
    await becomes("start stop start stop start stop");
  });
});
