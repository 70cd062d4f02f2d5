// What damaged input does once it is in use, in the real host on both carriers: a track with a
// tempo no music has plays while the page keeps drawing and answering; a pad brought in by a
// scene file with a pitch of 0 sounds and ends. Three changes that cannot be kept (a pad's copy
// that fails, a library file of noise, a MIDI preset that does not fit in storage) each say what
// failed, and after a restart the app finds what was there before. Two serve-mode tabs: one
// tab's start leaves the copies of an import running in the other alone.

import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import JSZip from "jszip";
import { eventually, makeTempDir, openHostPage, returningOperator } from "../helpers/host.mjs";
import { dropFiles, padCell, padRecord, untilSounding } from "../helpers/padBoard.mjs";
import { carriers, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import {
  inScenesPage,
  serveScenesModule,
  storedState,
  userMediaOf,
} from "../helpers/scenePage.mjs";
import { constantWav } from "../helpers/wav.mjs";

after(stopDesktop);

const doc = (state) => JSON.stringify({ state, version: 0 });
const button = (name, within) => ({ role: "button", name, within });
const dialogNamed = (name) => ({ role: "dialog", name });
const inNav = (view) => ({ role: "button", name: view, within: "nav" });
const tone = (seconds) => constantWav({ level: 0.3, seconds, sampleRate: 8000, channels: 1 });

/** Deterministic bytes that hold no audio: what a file of noise named ".mp3" brings. */
function noise(length) {
  let state = 0x2545f491;
  return Buffer.from(
    Array.from({ length }, () => {
      state ^= state << 13;
      state ^= state >>> 17;
      state ^= state << 5;
      return state & 0xff;
    }),
  );
}

const asFile = (name, bytes, type) => ({ name, base64: bytes.toString("base64"), type });

/** Whether the deck shows the music playing (its Pause button) with the store saying so. */
const deckPlaying = (page) =>
  page.evaluate(() => {
    const shown = (label) =>
      document.querySelector(`[data-view=PlayerDeck] button[aria-label="${label}"]`) !== null;
    const playing = JSON.parse(localStorage.getItem("zelvano-playlists-v2") ?? "null")?.state
      ?.isPlaying;
    return shown("Pause (Space)") && playing === true
      ? "playing"
      : shown("Play (Space)") && playing === false
        ? "stopped"
        : "between";
  });

async function untilDeck(page, wanted) {
  await eventually(async () => (await deckPlaying(page)) === wanted, `the deck ${wanted}`);
}

async function closeDialog(page) {
  await page.click(button("OK", { role: "dialog" }));
  await page.waitForTarget({ role: "dialog" }, { gone: true });
}

for (const carrier of carriers) {
  describe(`damaged values in use (${carrier})`, () => {
    it("plays a track of 1e9 BPM while the page draws and answers, and ends a pitch-0 pad from a scene file", async (t) => {
      const files = makeTempDir("zelvano-damaged-use-");
      t.after(files.remove);
      const trackPath = join(files.dir, "fast.wav");
      writeFileSync(trackPath, tone(30));
      const scenePath = join(files.dir, "slow.zelvano");
      const scene = new JSZip();
      // 1.5 s at the lowest pitch a pad plays: 3 s of sound, then the voice ends.
      scene.file("assets/slow.wav", tone(1.5));
      const slowPad = padRecord(0, {
        dataUrl: "asset:assets/slow.wav",
        label: "Slow",
        settings: { pitch: 0 },
      });
      scene.file("scene.json", JSON.stringify({ name: "Slow", pads: [slowPad] }));
      writeFileSync(scenePath, await scene.generateAsync({ type: "nodebuffer" }));
      const answers = join(files.dir, "answers.json");
      writeFileSync(answers, JSON.stringify([scenePath]));
      const track = {
        id: "fast",
        title: "Fast",
        artist: "",
        album: "",
        url: trackPath,
        source: "user",
        addedAt: 1,
        bpm: 1e9,
      };
      const page = await openDriver(carrier, t, {
        args: ["--dialog-answers", answers],
        storage: {
          ...returningOperator(),
          "zelvano-library-v2": doc({ tracks: [track] }),
        },
      });

      await page.click(inNav("Music"));
      await page.click({
        role: "button",
        name: "Play",
        exact: true,
        within: '[data-track-id="fast"]',
      });
      await untilDeck(page, "playing");
      // The page keeps drawing frames and answers a press while the track plays.
      await page.frames(30);
      await page.click(button("Pause (Space)"));
      await untilDeck(page, "stopped");

      await page.click(inNav("Scenes"));
      await page.click(button("Import .zelvano scene archive"));
      const card = {
        css: "article[data-scene-id]",
        has: { role: "heading", name: "Slow (Imported)" },
      };
      await page.click(button("Load Scene", card));
      await page.click({ role: "button", name: "Load", exact: true, within: { role: "dialog" } });
      await page.waitForTarget("article[data-active]");
      const pad = (await storedState(page, "zelvano-pads-v3")).banks[0][0];
      assert.equal(pad.label, "Slow");
      assert.equal(pad.settings.pitch, 0.5);

      await page.click(inNav("Pads"));
      await page.click(padCell(0));
      await untilSounding(page, 0);
      await untilSounding(page, 0, false);
      await page.frames(5);
    });
  });

  describe(`changes that cannot be kept (${carrier})`, () => {
    it("say what failed for a pad copy, a noise file and a preset too large, and a restart finds the show as it was", async (t) => {
      const files = makeTempDir("zelvano-refused-");
      t.after(files.remove);
      const clipPath = join(files.dir, "horn.wav");
      writeFileSync(clipPath, tone(0.5));
      const presetPath = join(files.dir, "large.json");
      // Each on a control and an action of its own, as a preset must be.
      const binding = (n) => ({
        id: `b${n}`,
        deviceName: "A controller with a long name to fill the document",
        kind: "note",
        number: n % 128,
        channel: Math.floor(n / 128),
        action: `scene_${n}`,
      });
      writeFileSync(
        presetPath,
        JSON.stringify({
          version: 1,
          bindings: Array.from({ length: 2000 }, (_, i) => binding(i)),
        }),
      );
      const answers = join(files.dir, "answers.json");
      writeFileSync(answers, JSON.stringify([presetPath]));
      const before = {
        pad: padRecord(0, { dataUrl: clipPath, label: "Horn" }),
        track: {
          id: "kept",
          title: "Kept",
          artist: "",
          album: "",
          url: clipPath,
          source: "user",
          addedAt: 1,
        },
        bindings: [{ ...binding(36), id: "kept", action: "stop" }],
      };
      let page = await openDriver(carrier, t, {
        args: ["--dialog-answers", answers],
        storage: {
          ...returningOperator(),
          "zelvano-pads-v3": doc({ banks: [[before.pad]], bankMeta: {}, activeBank: 0 }),
          "zelvano-library-v2": doc({ tracks: [before.track] }),
          "zelvano-midi-v2": doc({ bindings: before.bindings, enabled: true, presets: [] }),
        },
      });
      const { appDataDir } = page.host;
      const userMedia = userMediaOf(page.host);

      // The copy into user_media cannot be made: there is a file where its folder should be.
      rmSync(userMedia, { recursive: true, force: true });
      mkdirSync(appDataDir, { recursive: true });
      writeFileSync(userMedia, "");
      await page.click(inNav("Pads"));
      await dropFiles(page, padCell(0), [asFile("Siren.wav", tone(0.4), "audio/wav")]);
      await page.waitForTarget({
        text: /Siren\.wav/,
        within: dialogNamed("A file could not be kept"),
      });
      await closeDialog(page);
      rmSync(userMedia);

      await page.click(inNav("Music"));
      await dropFiles(page, "[data-library-list]", [
        asFile("noise.mp3", noise(65536), "audio/mpeg"),
      ]);
      await page.waitForTarget({
        text: "noise.mp3 holds no audio that can be played",
        within: dialogNamed("Import stopped"),
      });
      await closeDialog(page);
      assert.deepEqual(existsSync(userMedia) ? readdirSync(userMedia) : [], [], "no copy left");

      // Storage filled to the last few characters: the preset cannot be stored.
      await page.evaluate(() => {
        let chunk = 1 << 20;
        for (let n = 0; chunk >= 256; n++) {
          try {
            localStorage.setItem(`filler-${n}`, "x".repeat(chunk));
          } catch {
            chunk >>= 1;
          }
        }
      });
      await page.click(inNav("Settings"));
      await page.click({ role: "tab", name: "MIDI" });
      await page.click(button("Import from File"));
      await page.waitForTarget({ text: /Storage is full/, within: dialogNamed("Import Failed") });
      await page.press("Escape");
      await page.evaluate(() => {
        for (const key of Object.keys(localStorage)) {
          if (key.startsWith("filler-")) localStorage.removeItem(key);
        }
      });

      page = await page.restart();
      await page.waitForTarget("nav");
      const pads = await storedState(page, "zelvano-pads-v3");
      assert.deepEqual(pads.banks[0][0].source, before.pad.source);
      assert.equal(pads.banks[0][0].label, "Horn");
      assert.deepEqual(
        (await storedState(page, "zelvano-library-v2")).tracks.map(({ id }) => id),
        ["kept"],
      );
      assert.deepEqual(
        (await storedState(page, "zelvano-midi-v2")).bindings.map(({ id }) => id),
        ["kept"],
      );
      await page.click(inNav("Pads"));
      await page.waitForTarget({ text: "Horn", within: padCell(0) });
    });
  });
}

describe("two serve-mode tabs of one browser", () => {
  let scenesModule;
  before(async () => {
    scenesModule = await serveScenesModule();
  });
  after(() => scenesModule.close());

  it("the start of one tab leaves the copies of an import running in the other; a closed tab's are removed", async (t) => {
    const { host, context, page: first } = await openHostPage(t, { storage: returningOperator() });
    await first.waitForSelector("nav");
    const clip = [...tone(0.2)];
    const media = userMediaOf(host);
    const notes = () => readdirSync(media).filter((name) => name.startsWith(".importing-"));
    const copies = () => readdirSync(media).filter((name) => name.startsWith("media_"));

    /** In `page`: an import under way, its first clip copied and its second still to come. */
    const startImport = (page) =>
      inScenesPage(
        page,
        async (bytes) => {
          const copies = window.scenesTest.startClipCopies();
          await copies.plan(["assets/a.wav", "assets/b.wav"]);
          await copies.copy("assets/a.wav", [new Uint8Array(bytes)]);
          window.importUnderWay = copies;
        },
        clip,
      );

    await startImport(first);
    assert.equal(notes().length, 1);
    assert.equal(copies().length, 1);

    // A second tab starts: its start-up sweep, and one more asked for, find the import claimed.
    const second = await context.newPage();
    await second.goto(host.origin);
    await second.waitForSelector("nav");
    await inScenesPage(second, () => window.scenesTest.removeUnfinishedImports());
    assert.equal(notes().length, 1);
    assert.equal(copies().length, 1);

    await first.evaluate(async (bytes) => {
      await window.importUnderWay.copy("assets/b.wav", [new Uint8Array(bytes)]);
      await window.importUnderWay.keep();
    }, clip);
    assert.deepEqual(notes(), []);
    const kept = copies();
    assert.equal(kept.length, 2);
    for (const name of kept) assert.deepEqual([...readFileSync(join(media, name))], clip);

    // An import whose tab is closed mid-way is no one's: the other tab's sweep removes it.
    await startImport(first);
    await first.close();
    // The browser lets go of the closed tab's lock in its own time.
    await eventually(async () => {
      await inScenesPage(second, () => window.scenesTest.removeUnfinishedImports());
      return notes().length === 0;
    }, "the closed tab's import swept");
    assert.deepEqual(copies(), kept);
  });
});
