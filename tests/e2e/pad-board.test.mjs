// The pad board in the real host and Chromium: files dropped onto pads, reordering, banks, the
// play modes heard through the engine's voices, the cell meter, and the pad and sample editors.

import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import {
  bankOf,
  cell,
  padRecord,
  contextRate,
  dragBy,
  dropFiles,
  openBoard,
  seedBoard,
  setRange,
  sounding,
  storedPads,
  untilSounding,
} from "../helpers/padBoard.mjs";
import { eventually, openHostPage, startedBefore } from "../helpers/host.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";
import { constantWav, floatWav } from "../helpers/wav.mjs";

/** A float WAV of `frames` mono samples at 8 kHz: 44 + 4 x frames bytes. */
const tinyWav = (frames) => floatWav([new Array(frames).fill(0.1)], 8000);
const wavFile = (name, bytes = tinyWav(64)) => ({
  name,
  base64: bytes.toString("base64"),
  type: "audio/wav",
});

/** A level that is a whole number of analyser steps: exact in the meter's bytes. */
const STEADY_LEVEL = 12 / 128;

const padEditor = (page) => page.getByRole("dialog", { name: "Pad editor" });
const litSegments = (locator) => locator.locator('[data-lit="true"]').count();
const bindingOf = (page, action) =>
  page.evaluate(
    (action) =>
      JSON.parse(localStorage.getItem("zelvano-shortcuts-v2")).state.bindings.find(
        (binding) => binding.action === action,
      )?.key,
    action,
  );

async function openEditor(page, slot) {
  await cell(page, slot).click({ button: "right" });
  await page.getByRole("menuitem", { name: "Edit Pad" }).click();
  await padEditor(page).waitFor();
}

async function closeEditor(page) {
  await page.getByRole("button", { name: "Save & Close" }).click();
  await padEditor(page).waitFor({ state: "detached" });
}

describe("pad board", () => {
  it("turns dropped files into pads, reorders, clears and names banks", async (t) => {
    const { page, consoleLines } = await openBoard(t);
    const labels = async () => (await storedPads(page)).banks[0].map((pad) => pad.label);

    // A drop on the grid area fills the first empty pad and opens its editor.
    await dropFiles(page.locator('[data-view="PadBoard"] .grid'), [
      wavFile("Snare.Tight.wav", tinyWav(114)),
    ]);
    await padEditor(page).getByText("Pad 01").waitFor();
    const first = (await storedPads(page)).banks[0][0];
    assert.equal(first.label, "Snare.Tight");
    assert.equal(first.color, "#22D3EE");
    assert.deepEqual(
      { size: first.source.size, badge: first.source.badge, kind: first.source.kind },
      { size: "1 KB", badge: "audio/wav", kind: "user" },
    );
    assert.match(first.source.dataUrl, /\/__asset\//, "a copy in the app data folder");
    await closeEditor(page);
    await cell(page, 0).getByText("Snare.Tight").first().waitFor();
    assert.equal(await page.locator("[data-loaded-count]").textContent(), "1/16 loaded");

    // Three files dropped on slot 4 with slot 5 loaded fill 4, 6 and 7.
    await dropFiles(cell(page, 5), [wavFile("five.wav")]);
    await closeEditor(page);
    await dropFiles(cell(page, 4), [
      wavFile("a.wav"),
      wavFile("b.txt"),
      wavFile("b.wav"),
      wavFile("c.wav"),
    ]);
    await eventually(async () => (await labels())[7] === "c", "the third file on slot 7");
    assert.deepEqual((await labels()).slice(4, 8), ["a", "five", "b", "c"]);
    await closeEditor(page);

    // Past the last slot, files are counted, not written over it again and again.
    await dropFiles(cell(page, 15), [wavFile("x.wav"), wavFile("y.wav"), wavFile("z.wav")]);
    const notice = page.getByRole("dialog", { name: "Not every file found a pad" });
    await notice.getByText("2 files were not assigned", { exact: false }).waitFor();
    await notice.getByRole("button", { name: "OK" }).click();
    assert.equal((await labels())[15], "x");
    await closeEditor(page);

    // A drag shorter than 8 px is no reorder; a longer one moves the pad.
    const grip = cell(page, 0).locator("[data-drag-grip]");
    const ids = async () => (await storedPads(page)).banks[0].map((pad) => pad.id);
    await cell(page, 0).hover();
    await dragBy(page, grip, 5);
    assert.deepEqual((await ids()).slice(0, 3), [0, 1, 2]);
    const step = (await cell(page, 1).boundingBox()).x - (await cell(page, 0).boundingBox()).x;
    await cell(page, 0).hover();
    await dragBy(page, grip, step);
    await eventually(async () => (await ids())[1] === 0, "pad 0 moved to slot 1");
    assert.deepEqual((await ids()).slice(0, 3), [1, 0, 2]);

    // Emptying the pad at slot 1 (id 0) labels it by its slot.
    await cell(page, 1).click({ button: "right" });
    await page.getByRole("menuitem", { name: "Clear Pad" }).click();
    const cleared = (await storedPads(page)).banks[0][1];
    assert.deepEqual(
      { id: cleared.id, label: cleared.label, kind: cleared.source.kind, color: cleared.color },
      { id: 0, label: "Pad 02", kind: "empty", color: "#3B82F6" },
    );

    // A bank's name is stored trimmed; its default label removes it again.
    const renameBank = async (bank, text) => {
      await page.locator(`[data-bank="${bank}"]`).click({ button: "right" });
      await page.getByRole("menuitem", { name: "Rename" }).click();
      await page.getByRole("textbox", { name: "Bank name" }).fill(text);
      await page.keyboard.press("Enter");
    };
    await renameBank(1, "  Intro  ");
    assert.equal((await storedPads(page)).bankMeta["1"].name, "Intro");
    await page.locator('[data-bank="1"]').getByText("Intro").waitFor();
    await renameBank(1, "Bank 2");
    assert.equal((await storedPads(page)).bankMeta["1"]?.name, undefined);
    assert.deepEqual(
      consoleLines.filter((line) => line.startsWith("pageerror")),
      [],
    );
  });

  it("plays every mode, meters a constant level and silences cleared pads", async (t) => {
    const opened = await openBoard(t);
    const { page } = opened;
    const rate = await contextRate(page);
    await seedBoard(opened, {
      files: {
        "steady.wav": constantWav({
          level: STEADY_LEVEL,
          seconds: 1,
          sampleRate: rate,
          channels: 1,
        }),
        "long.wav": constantWav({ level: 0.1, seconds: 8, sampleRate: rate, channels: 1 }),
      },
      banks: (pathOf) => {
        const steady = pathOf("steady.wav");
        const long = pathOf("long.wav");
        return [
          bankOf({
            0: { dataUrl: steady, mode: "loop", settings: { volume: 1 } },
            1: { dataUrl: long, mode: "hold" },
            2: { dataUrl: long },
            3: { dataUrl: long, mode: "kill" },
            4: { dataUrl: long, mode: "drop" },
            5: { dataUrl: steady, mode: "loop" },
          }),
          bankOf({ 0: { dataUrl: long, mode: "drop" } }),
          bankOf(),
        ];
      },
    });
    const press = (slot) => cell(page, slot).click();

    // A loop pad at a level of 0.3 on the meter's scale lights 10 of 14 segments.
    await press(0);
    await untilSounding(page, 0);
    const meter = cell(page, 0).locator("[data-pad-meter]");
    await eventually(async () => (await litSegments(meter)) === 10, "10 lit segments");
    await page.waitForTimeout(200);
    assert.equal(await litSegments(meter), 10, "steady while the level is");

    // The loop toggles on each press.
    await press(0);
    await untilSounding(page, 0, false);
    await press(0);
    await untilSounding(page, 0);
    await press(0);
    await untilSounding(page, 0, false);

    // A hold pad sounds while held.
    const hold = await cell(page, 1).boundingBox();
    await page.mouse.move(hold.x + hold.width / 2, hold.y + hold.height / 2);
    await page.mouse.down();
    await untilSounding(page, 1);
    await page.waitForTimeout(300);
    assert.equal(await sounding(page, 1), true, "still held");
    await page.mouse.up();
    await untilSounding(page, 1, false);

    // A kill pad stops every other pad and plays itself.
    await press(2);
    await untilSounding(page, 2);
    await press(3);
    await untilSounding(page, 2, false);
    assert.equal(await sounding(page, 3), true);

    // A drop pad stops the other drop pads of every bank; other modes sound on.
    await page.locator('[data-bank="1"]').click();
    await press(0);
    await untilSounding(page, 0);
    await page.locator('[data-bank="0"]').click();
    await press(2);
    await untilSounding(page, 2);
    await press(4);
    await untilSounding(page, 4);
    assert.equal(await sounding(page, 2), true, "the one-shot sounds on");
    await page.locator('[data-bank="1"]').click();
    await untilSounding(page, 0, false);
    await page.locator('[data-bank="0"]').click();

    // Clearing a sounding loop pad silences it.
    await press(5);
    await untilSounding(page, 5);
    await cell(page, 5).click({ button: "right" });
    await page.getByRole("menuitem", { name: "Clear Pad" }).click();
    await untilSounding(page, 5, false);

    // Leaving the pads view silences them all.
    await press(2);
    await untilSounding(page, 2);
    await page.getByRole("navigation").getByRole("button", { name: "Scenes" }).click();
    await page.getByRole("navigation").getByRole("button", { name: "Pads" }).click();
    await page.waitForTimeout(200);
    for (const slot of [2, 3, 4]) assert.equal(await sounding(page, slot), false, `pad ${slot}`);
  });

  it("edits a pad's settings, keys and trim", async (t) => {
    const opened = await openBoard(t);
    const { page } = opened;
    const rate = await contextRate(page);
    await seedBoard(opened, {
      files: {
        "steady.wav": constantWav({
          level: STEADY_LEVEL,
          seconds: 2,
          sampleRate: rate,
          channels: 1,
        }),
      },
      banks: (pathOf) => [
        bankOf({
          0: { dataUrl: pathOf("steady.wav"), settings: { volume: 1 } },
          1: { dataUrl: pathOf("steady.wav") },
        }),
        bankOf(),
        bankOf(),
        bankOf(),
      ],
    });
    const pad0 = async () => (await storedPads(page)).banks[0][0];

    await openEditor(page, 0);
    const editor = padEditor(page);
    await setRange(editor.getByRole("slider", { name: "Pan" }), -35);
    await editor.getByText("Pan L35").waitFor();
    await setRange(editor.getByRole("slider", { name: "Pitch" }), 150);
    await editor.getByText("Pitch 1.50x").waitFor();
    assert.deepEqual(
      { pan: (await pad0()).settings.pan, pitch: (await pad0()).settings.pitch },
      { pan: -0.35, pitch: 1.5 },
    );
    await editor.getByRole("spinbutton", { name: "R", exact: true }).fill("300");
    assert.equal((await pad0()).color, "#FFD3EE");
    await editor.getByRole("button", { name: "Colour #A855F7" }).click();
    assert.equal((await pad0()).color, "#A855F7");
    assert.equal(
      await editor.getByRole("button", { name: "Colour #A855F7" }).getAttribute("aria-pressed"),
      "true",
    );
    // The platform picker gives lower-case digits: no swatch is marked, the fields read it.
    await editor.getByLabel("Pick colour").fill("#a855f6");
    assert.equal((await pad0()).color, "#a855f6");
    assert.equal(await editor.locator('[aria-pressed="true"][aria-label^="Colour"]').count(), 0);
    await editor.getByRole("spinbutton", { name: "G", exact: true }).fill("");
    assert.equal((await pad0()).color, "#A800F6");

    // Key learn: the arrows stay with bank switching, Space binds, Escape cancels.
    const learn = editor.getByRole("button", { name: "Learn key" });
    await learn.click();
    await learn.getByText("Press key...").waitFor();
    await page.keyboard.press("ArrowRight");
    assert.equal((await storedPads(page)).activeBank, 0, "the arrow was refused");
    await page.keyboard.press("Space");
    await learn.getByText("SPACE").waitFor();
    assert.equal(await bindingOf(page, "pad_0"), " ");
    assert.equal(await bindingOf(page, "play_pause"), "", "Space moved to the pad");
    await closeEditor(page);

    await openEditor(page, 1);
    await padEditor(page).getByRole("button", { name: "Learn key" }).click();
    await page.keyboard.press("Escape");
    await padEditor(page).getByText("Assign key").waitFor();
    assert.equal(await bindingOf(page, "pad_1"), undefined, "Escape bound nothing");
    await padEditor(page).getByRole("button", { name: "Learn key" }).click();
    await page.keyboard.press("Space");
    await padEditor(page).getByText("SPACE").waitFor();
    assert.equal(await bindingOf(page, "pad_1"), " ");
    assert.equal(await bindingOf(page, "pad_0"), "", "the key left pad 1");
    await closeEditor(page);

    // The sample editor: region drags clamp at the clip and 0.01 s from each other.
    await openEditor(page, 0);
    await padEditor(page).getByText("Assign key").waitFor();
    await padEditor(page).getByRole("button", { name: "Open Audio Editor" }).click();
    const sample = page.locator("[data-sample-editor]");
    await sample.waitFor();
    await dragBy(page, sample.locator('[data-handle="end"]'), 3000, 0, 0.25);
    assert.equal((await pad0()).settings.endOffset, 2, "an explicit end at the clip's end");
    await dragBy(page, sample.locator('[data-handle="start"]'), 3000, 0, 0.75);
    assert.equal(Math.round((await pad0()).settings.startOffset * 1000), 1990);
    await sample.getByText("Region: 1.99s - 2.00s").waitFor();
    await sample.getByRole("button", { name: "Reset All Edits" }).click();
    const reset = (await pad0()).settings;
    assert.equal("endOffset" in reset, false, "Reset All Edits removes the end offset");
    assert.equal(reset.startOffset, 0);

    // The preview meters the pad's level, panned left: both rows show 0.3 less the pan.
    await sample.getByRole("button", { name: "Play Preview" }).click();
    const row = (side) => sample.locator(`[data-meter-row="${side}"]`);
    await eventually(async () => (await litSegments(row("left"))) === 5, "5 lit on the left");
    // Panned 0.35 left: the right row reads 0.3 x 0.65 = 0.195, lighting 0/15 to 2/15.
    assert.equal(await litSegments(row("right")), 3);
  });
});

describe("kill and drop pads", () => {
  it("stop the music; kill stops every pad, drop the other drop pads of every bank", async (t) => {
    const { host, page } = await openHostPage(t, { storage: startedBefore });
    const module = await servePageModule("tests/helpers/pad-music-entry.ts");
    t.after(module.close);
    const rate = await contextRate(page);
    const music = join(host.dataHome, "music.wav");
    const hit = join(host.dataHome, "hit.wav");
    writeFileSync(music, constantWav({ level: 0.2, seconds: 6, sampleRate: rate }));
    writeFileSync(hit, constantWav({ level: 0.2, seconds: 6, sampleRate: rate, channels: 1 }));
    const banks = [
      bankOf({
        0: { dataUrl: hit },
        1: { dataUrl: hit, mode: "loop" },
        2: { dataUrl: hit, mode: "kill" },
        3: { dataUrl: hit, mode: "drop" },
      }),
      [padRecord(0, { dataUrl: hit, mode: "drop" }), padRecord(1, { dataUrl: hit, mode: "hold" })],
    ];

    const result = await page.evaluate(
      async ({ url, music, banks }) => {
        const { musicPlayer, sfxEngine, triggerPad, usePads } = await import(url);
        const sleep = (ms) => new Promise((later) => setTimeout(later, ms));
        const keys = () =>
          [...sfxEngine.getSfxLevels().values()].map((voice) => voice.padId).sort();
        const playMusic = async () => {
          musicPlayer.vinylStartTime = 0;
          await musicPlayer.load(
            {
              id: "m",
              title: "m",
              artist: "",
              album: "",
              durationSec: 0,
              category: "",
              bpm: 120,
              key: "",
              url: music,
              source: "imported",
            },
            true,
          );
          await sleep(100);
          return musicPlayer.getState();
        };
        const press = async (bank, slot) => {
          usePads.getState().setActiveBank(bank);
          await triggerPad(slot);
        };
        usePads.setState({ banks, activeBank: 0 });
        const seen = {};

        seen.musicBeforeKill = await playMusic();
        await press(0, 0);
        await press(0, 1);
        await press(1, 1);
        seen.beforeKill = keys();
        await press(0, 2);
        seen.afterKill = { music: musicPlayer.getState(), voices: keys() };

        seen.musicBeforeDrop = await playMusic();
        await press(1, 0);
        await press(0, 0);
        await press(0, 1);
        seen.beforeDrop = keys();
        await press(0, 3);
        seen.afterDrop = { music: musicPlayer.getState(), voices: keys() };
        await press(0, 3);
        seen.dropAgain = keys();
        sfxEngine.stopAllSfx(0);
        return seen;
      },
      { url: module.url, music, banks },
    );
    assert.deepEqual(result, {
      musicBeforeKill: "playing",
      beforeKill: ["0-0", "0-1", "1-1"],
      afterKill: { music: "stopped", voices: ["0-2"] },
      musicBeforeDrop: "playing",
      // Starting the music cut the pads; the kill pad's voice went with them.
      beforeDrop: ["0-0", "0-1", "1-0"],
      afterDrop: { music: "stopped", voices: ["0-0", "0-1", "0-3"] },
      // A second press restarts the drop pad: still one voice of it.
      dropAgain: ["0-0", "0-1", "0-3"],
    });
  });
});
