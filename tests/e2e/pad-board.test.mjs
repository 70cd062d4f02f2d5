// The pad board in the real host, in serve mode and in the window with the same checks: files
// dropped onto pads and kept by the host, reordering, banks, the play modes of clips read
// through the host heard through the engine's voices, the cell meter, the pad and sample
// editors, and kill and drop pads beside the music.

import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
  bankOf,
  contextRate,
  dropFiles,
  openBoardDriver,
  padCell as cell,
  padRecord,
  seedBoard,
  sounding,
  storedPads,
  untilSounding,
} from "../helpers/padBoard.mjs";
import { eventually } from "../helpers/host.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";
import { carriers, driverScope, stopDesktop } from "../helpers/pageDriver.mjs";
import { constantWav, floatWav } from "../helpers/wav.mjs";

let padMusicModule;
before(async () => {
  padMusicModule = await servePageModule("tests/helpers/pad-music-entry.ts");
});
after(async () => {
  await padMusicModule?.close();
  await stopDesktop();
});

/** A float WAV of `frames` mono samples at 8 kHz: 44 + 4 x frames bytes. */
const tinyWav = (frames) => floatWav([new Array(frames).fill(0.1)], 8000);
const wavFile = (name, bytes = tinyWav(64)) => ({
  name,
  base64: bytes.toString("base64"),
  type: "audio/wav",
});

/** The file an asset address (/__asset/ on the served page, asset:// in the window) names. */
const assetPath = (url) => decodeURIComponent(url.slice(url.lastIndexOf("/") + 1));

/** A level that is a whole number of analyser steps: exact in the meter's bytes. */
const STEADY_LEVEL = 12 / 128;
/** A mono clip at that level, at the page's rate so that nothing resamples it. */
const steadyClip = (seconds, sampleRate) =>
  constantWav({ level: STEADY_LEVEL, seconds, sampleRate, channels: 1 });

/**
 * In the page: the progress bar along a cell's foot, from its canvas's bottom row: the width,
 * the end of the run of lit pixels from the left, and how many are lit in all.
 */
function progressBar(selector) {
  const canvas = document.querySelector(`${selector} canvas[data-progress]`);
  const row = canvas.getContext("2d").getImageData(0, canvas.height - 1, canvas.width, 1).data;
  const lit = (x) => row[x * 4 + 3] > 200;
  let fill = 0;
  while (fill < canvas.width && lit(fill)) fill++;
  let count = 0;
  for (let x = 0; x < canvas.width; x++) if (lit(x)) count++;
  return { width: canvas.width, fill, lit: count };
}

/**
 * In the page: how many of a cell's 14 meter segments are drawn lit, from the canvas's pixels
 * along the foot of the meter's row (24 px above the cell's foot, 8 px in, 2 px gaps). A lit
 * segment is opaque; a dark one is drawn at a quarter of full alpha.
 */
function litMeterSegments(selector) {
  const canvas = document.querySelector(`${selector} canvas[data-pad-meter]`);
  const ratio = canvas.width / canvas.clientWidth;
  const each = (canvas.clientWidth - 16 - 13 * 2) / 14;
  const y = Math.floor(canvas.height - 25 * ratio);
  const row = canvas.getContext("2d").getImageData(0, y, canvas.width, 1).data;
  let lit = 0;
  for (let t = 0; t < 14; t++) {
    const x = Math.floor((8 + t * (each + 2) + each / 2) * ratio);
    if (row[x * 4 + 3] > 200) lit++;
  }
  return lit;
}

const padEditor = { role: "dialog", name: "Pad editor" };
const inEditor = (target) => ({ ...target, within: padEditor });
const menuItem = (name) => ({ role: "menuitem", name });
const bankTab = (bank) => `[data-bank="${bank}"]`;
const nav = (name) => ({ role: "button", name, within: { role: "navigation" } });
const bindingOf = (page, action) =>
  page.evaluate(
    (action) =>
      JSON.parse(localStorage.getItem("zelvano-shortcuts-v2")).state.bindings.find(
        (binding) => binding.action === action,
      )?.key,
    action,
  );

async function openEditor(page, slot) {
  await page.click(cell(slot), { button: "right" });
  await page.click(menuItem("Edit Pad"));
  await page.waitForTarget(padEditor);
}

async function closeEditor(page) {
  await page.click({ role: "button", name: "Save & Close" });
  await page.waitForTarget(padEditor, { gone: true });
}

for (const carrier of carriers) {
  describe(`the pad board in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    const scope = driverScope();
    let page;
    before(async () => {
      page = await openBoardDriver(carrier, scope);
    });
    after(scope.end);

    it("turns dropped files into pads, reorders, clears and names banks", async () => {
      const labels = async () => (await storedPads(page)).banks[0].map((pad) => pad.label);

      // A drop on the grid area fills the first empty pad and opens its editor.
      await dropFiles(page, '[data-view="PadBoard"] .grid', [
        wavFile("Snare.Tight.wav", tinyWav(114)),
      ]);
      await page.waitForTarget(inEditor({ text: "Pad 01" }));
      const first = (await storedPads(page)).banks[0][0];
      assert.equal(first.label, "Snare.Tight");
      assert.equal(first.color, "#22D3EE");
      assert.deepEqual(
        { size: first.source.size, badge: first.source.badge, kind: first.source.kind },
        { size: "1 KB", badge: "audio/wav", kind: "user" },
      );
      // A copy in the app data folder: /__asset/ on the served page, asset:// in the window.
      assert.match(first.source.dataUrl, /\/__asset\/|^asset:\/\//);
      await closeEditor(page);
      await page.waitForTarget({ text: "Snare.Tight", within: cell(0) });
      assert.equal(await page.text("[data-loaded-count]"), "1/16 loaded");

      // Three files dropped on slot 4 with slot 5 loaded fill 4, 6 and 7.
      await dropFiles(page, cell(5), [wavFile("five.wav")]);
      await closeEditor(page);
      await dropFiles(page, cell(4), [
        wavFile("a.wav"),
        wavFile("b.txt"),
        wavFile("b.wav"),
        wavFile("c.wav"),
      ]);
      await eventually(async () => (await labels())[7] === "c", "the third file on slot 7");
      assert.deepEqual((await labels()).slice(4, 8), ["a", "five", "b", "c"]);
      await closeEditor(page);

      // Past the last slot, files are counted, not written over it again and again.
      await dropFiles(page, cell(15), [wavFile("x.wav"), wavFile("y.wav"), wavFile("z.wav")]);
      const notice = { role: "dialog", name: "Not every file found a pad" };
      await page.waitForTarget({ text: "2 files were not assigned", within: notice });
      await page.click({ role: "button", name: "OK", within: notice });
      assert.equal((await labels())[15], "x");
      await closeEditor(page);

      // A drag shorter than 8 px is no reorder; a longer one moves the pad.
      const grip = `${cell(0)} [data-drag-grip]`;
      const ids = async () => (await storedPads(page)).banks[0].map((pad) => pad.id);
      await page.mouseMove(cell(0));
      await page.drag(grip, 5);
      assert.deepEqual((await ids()).slice(0, 3), [0, 1, 2]);
      const step = (await page.locate(cell(1))).box.x - (await page.locate(cell(0))).box.x;
      await page.mouseMove(cell(0));
      await page.drag(grip, step);
      await eventually(async () => (await ids())[1] === 0, "pad 0 moved to slot 1");
      assert.deepEqual((await ids()).slice(0, 3), [1, 0, 2]);

      // Emptying the pad at slot 1 (id 0) labels it by its slot.
      await page.click(cell(1), { button: "right" });
      await page.click(menuItem("Clear Pad"));
      const cleared = (await storedPads(page)).banks[0][1];
      assert.deepEqual(
        { id: cleared.id, label: cleared.label, kind: cleared.source.kind, color: cleared.color },
        { id: 0, label: "Pad 02", kind: "empty", color: "#3B82F6" },
      );

      // A bank's name is stored trimmed; its default label removes it again.
      const renameBank = async (bank, text) => {
        await page.click(bankTab(bank), { button: "right" });
        await page.click(menuItem("Rename"));
        await page.fill({ role: "textbox", name: "Bank name" }, text);
        await page.press("Enter");
      };
      await renameBank(1, "  Intro  ");
      assert.equal((await storedPads(page)).bankMeta["1"].name, "Intro");
      await page.waitForTarget({ text: "Intro", within: bankTab(1) });
      await renameBank(1, "Bank 2");
      assert.equal((await storedPads(page)).bankMeta["1"]?.name, undefined);
      if (carrier === "serve") {
        assert.deepEqual(
          page.consoleLines.filter((line) => line.startsWith("pageerror")),
          [],
        );
      }
    });

    it("loads a clip picked in the pad editor as a copy the host keeps", async () => {
      const picked = join(page.host.dataHome, "Picked Horn.wav");
      const bytes = constantWav({ level: 0.2, seconds: 0.5, sampleRate: 8000, channels: 1 });
      writeFileSync(picked, bytes);
      await openEditor(page, 3);
      await page.click(inEditor({ role: "button", name: "Load", exact: true }));
      await page.chooseFiles("[data-pad-file-chooser]", [picked]);
      const pad = await eventually(async () => {
        const stored = (await storedPads(page)).banks[0][3];
        return stored.source.kind === "user" && stored;
      }, "the picked clip on pad 4");
      assert.equal(pad.label, "Picked Horn");
      assert.deepEqual(readFileSync(assetPath(pad.source.dataUrl)), bytes);
      await closeEditor(page);
      await page.waitForTarget({ text: "Picked Horn", within: cell(3) });
    });

    it("plays every mode, meters a constant level and silences cleared pads", async () => {
      const rate = await contextRate(page);
      await seedBoard(
        { host: page.host, page },
        {
          files: {
            "steady.wav": steadyClip(1, rate),
            // Sounds on through every step below, however slowly a busy window takes them.
            "long.wav": constantWav({ level: 0.1, seconds: 60, sampleRate: rate, channels: 1 }),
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
        },
      );
      const press = (slot) => page.click(cell(slot));
      const litSegments = () => page.evaluate(litMeterSegments, cell(0));

      // A loop pad at a level of 0.3 on the meter's scale lights 10 of 14 segments.
      await press(0);
      await untilSounding(page, 0);
      await eventually(async () => (await litSegments()) === 10, "10 lit segments");
      await page.frames(10);
      assert.equal(await litSegments(), 10, "steady while the level is");

      // The progress bar is drawn by its changed pixels only: through the loop's runs it
      // nears the cell's end, starts over, and always lights one unbroken run from the left.
      const bars = [];
      await eventually(async () => {
        bars.push(await page.evaluate(progressBar, cell(0)));
        const fills = bars.map((bar) => bar.fill / bar.width);
        const end = fills.findIndex((fill) => fill > 0.9);
        return end >= 0 && fills.slice(end).some((fill) => fill < 0.5);
      }, "the bar reaching the end and starting over");
      for (const bar of bars)
        assert.equal(bar.lit, bar.fill, `a broken bar: ${JSON.stringify(bar)}`);

      // The loop toggles on each press.
      await press(0);
      await untilSounding(page, 0, false);
      await press(0);
      await untilSounding(page, 0);
      await press(0);
      await untilSounding(page, 0, false);

      // A hold pad sounds while held.
      await page.mouseDown(cell(1));
      await untilSounding(page, 1);
      await page.frames(10);
      assert.equal(await sounding(page, 1), true, "still held");
      await page.mouseUp();
      await untilSounding(page, 1, false);

      // A kill pad stops every other pad and plays itself.
      await press(2);
      await untilSounding(page, 2);
      await press(3);
      await untilSounding(page, 2, false);
      assert.equal(await sounding(page, 3), true);

      // A drop pad stops the other drop pads of every bank; other modes sound on.
      await page.click(bankTab(1));
      await press(0);
      await untilSounding(page, 0);
      await page.click(bankTab(0));
      await press(2);
      await untilSounding(page, 2);
      await press(4);
      await untilSounding(page, 4);
      assert.equal(await sounding(page, 2), true, "the one-shot sounds on");
      await page.click(bankTab(1));
      await untilSounding(page, 0, false);
      await page.click(bankTab(0));

      // Clearing a sounding loop pad silences it.
      await press(5);
      await untilSounding(page, 5);
      await page.click(cell(5), { button: "right" });
      await page.click(menuItem("Clear Pad"));
      await untilSounding(page, 5, false);

      // Leaving the pads view silences them all.
      await press(2);
      await untilSounding(page, 2);
      await page.click(nav("Scenes"));
      await page.click(nav("Pads"));
      for (const slot of [2, 3, 4]) await untilSounding(page, slot, false);
    });

    it("edits a pad's settings, keys and trim", async () => {
      await seedBoard(
        { host: page.host, page },
        {
          files: { "steady.wav": steadyClip(2, await contextRate(page)) },
          banks: (pathOf) => [
            bankOf({
              0: { dataUrl: pathOf("steady.wav"), settings: { volume: 1 } },
              1: { dataUrl: pathOf("steady.wav") },
            }),
            bankOf(),
            bankOf(),
            bankOf(),
          ],
        },
      );
      const pad0 = async () => (await storedPads(page)).banks[0][0];
      // What a click or drag stores, once the page has handled it.
      const stored = (read, wanted, what) =>
        eventually(async () => (await read()) === wanted, what).catch(async (error) => {
          assert.equal(await read(), wanted, `${what} (${error.message})`);
        });

      await openEditor(page, 0);
      await page.fill(inEditor({ role: "slider", name: "Pan" }), -35);
      await page.waitForTarget(inEditor({ text: "Pan L35" }));
      await page.fill(inEditor({ role: "slider", name: "Pitch" }), 150);
      await page.waitForTarget(inEditor({ text: "Pitch 1.50x" }));
      assert.deepEqual(
        { pan: (await pad0()).settings.pan, pitch: (await pad0()).settings.pitch },
        { pan: -0.35, pitch: 1.5 },
      );
      await page.fill(inEditor({ role: "spinbutton", name: "R", exact: true }), "300");
      assert.equal((await pad0()).color, "#FFD3EE");
      const purple = inEditor({ role: "button", name: "Colour #A855F7" });
      await page.click(purple);
      await stored(async () => (await pad0()).color, "#A855F7", "the swatch's colour");
      assert.equal(await page.attribute(purple, "aria-pressed"), "true");
      // The platform picker gives lower-case digits: no swatch is marked, the fields read it.
      await page.fill(inEditor({ css: "input", name: "Pick colour" }), "#a855f6");
      assert.equal((await pad0()).color, "#a855f6");
      assert.equal(
        await page.count(inEditor({ css: '[aria-pressed="true"][aria-label^="Colour"]' })),
        0,
      );
      await page.fill(inEditor({ role: "spinbutton", name: "G", exact: true }), "");
      assert.equal((await pad0()).color, "#A800F6");

      // Key learn: the arrows stay with bank switching, Space binds, Escape cancels.
      const learn = inEditor({ role: "button", name: "Learn key" });
      await page.click(learn);
      await page.waitForTarget({ text: "Press key...", within: learn });
      await page.press("ArrowRight");
      assert.equal((await storedPads(page)).activeBank, 0, "the arrow was refused");
      await page.press("Space");
      await page.waitForTarget({ text: "SPACE", within: learn });
      assert.equal(await bindingOf(page, "pad_0"), " ");
      assert.equal(await bindingOf(page, "play_pause"), "", "Space moved to the pad");
      await closeEditor(page);

      await openEditor(page, 1);
      await page.click(learn);
      await page.press("Escape");
      await page.waitForTarget(inEditor({ text: "Assign key" }));
      assert.equal(await bindingOf(page, "pad_1"), undefined, "Escape bound nothing");
      await page.click(learn);
      await page.press("Space");
      await page.waitForTarget(inEditor({ text: "SPACE" }));
      assert.equal(await bindingOf(page, "pad_1"), " ");
      assert.equal(await bindingOf(page, "pad_0"), "", "the key left pad 1");
      await closeEditor(page);

      // The sample editor, its clip read through the host: region drags clamp at the clip
      // and 0.01 s from each other.
      await openEditor(page, 0);
      await page.waitForTarget(inEditor({ text: "Assign key" }));
      await page.click(inEditor({ role: "button", name: "Open Audio Editor" }));
      const sample = "[data-sample-editor]";
      await page.waitForTarget(sample);
      await page.drag(`${sample} [data-handle="end"]`, 3000, 0, { at: [0.25, 0.5] });
      // The drag ends when its release is handled: the end is then stored.
      await stored(
        async () => (await pad0()).settings.endOffset,
        2,
        "an explicit end at the clip's end",
      );
      await page.drag(`${sample} [data-handle="start"]`, 3000, 0, { at: [0.75, 0.5] });
      await stored(
        async () => Math.round((await pad0()).settings.startOffset * 1000),
        1990,
        "the start 0.01 s before the end",
      );
      await page.waitForTarget({ text: "Region: 1.99s - 2.00s", within: sample });
      await page.click({ role: "button", name: "Reset All Edits", within: sample });
      const reset = (await pad0()).settings;
      assert.equal("endOffset" in reset, false, "Reset All Edits removes the end offset");
      assert.equal(reset.startOffset, 0);

      // The preview meters the pad's level, panned left: both rows show 0.3 less the pan.
      await page.click({ role: "button", name: "Play Preview", within: sample });
      const lit = (side) => page.count(`${sample} [data-meter-row="${side}"] [data-lit="true"]`);
      await eventually(async () => (await lit("left")) === 5, "5 lit on the left");
      // Panned 0.35 left: the right row reads 0.3 x 0.65 = 0.195, lighting 0/15 to 2/15.
      assert.equal(await lit("right"), 3);
      await page.reload();
    });

    it("kill and drop stop the music; kill stops every pad, drop the other drop pads of every bank", async () => {
      const rate = await contextRate(page);
      const music = join(page.host.dataHome, "music.wav");
      const hit = join(page.host.dataHome, "hit.wav");
      writeFileSync(music, constantWav({ level: 0.2, seconds: 6, sampleRate: rate }));
      writeFileSync(hit, constantWav({ level: 0.2, seconds: 6, sampleRate: rate, channels: 1 }));
      const banks = [
        bankOf({
          0: { dataUrl: hit },
          1: { dataUrl: hit, mode: "loop" },
          2: { dataUrl: hit, mode: "kill" },
          3: { dataUrl: hit, mode: "drop" },
        }),
        [
          padRecord(0, { dataUrl: hit, mode: "drop" }),
          padRecord(1, { dataUrl: hit, mode: "hold" }),
        ],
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
        { url: padMusicModule.url, music, banks },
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
}
