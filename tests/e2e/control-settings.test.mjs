// The settings screen and the keyboard in the real host (serve mode) and Chromium: keys learnt
// in the Shortcuts tab, the notice of a key that changes hands, the capture's Escape and the
// keys it refuses, the confirmed reset; the Appearance tab recolouring the page live; the
// Audio tab's volumes reaching the mixer and surviving a reload.

import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { eventually, makeTempDir, openHostPage, returningOperator } from "../helpers/host.mjs";
import { floatWav } from "../helpers/wav.mjs";

const storedDocument = (state) => JSON.stringify({ state, version: 0 });

/** Every gain node the page makes, so a test can read what the mixer was given. */
function recordGainNodes() {
  const made = [];
  const createGain = BaseAudioContext.prototype.createGain;
  BaseAudioContext.prototype.createGain = function (...args) {
    const node = createGain.apply(this, args);
    made.push(node);
    return node;
  };
  Object.defineProperty(window, "gainNodesForTest", { value: made });
}

/** The app with its gain nodes recorded; `storage` is written before the first load. */
async function openApp(t, storage = returningOperator()) {
  const opened = await openHostPage(t, { storage });
  await opened.context.addInitScript(recordGainNodes);
  await opened.page.reload();
  await opened.page.waitForSelector("nav");
  return opened;
}

async function openSettings(t, tab) {
  const opened = await openApp(t);
  await showSettings(opened.page, tab);
  return opened;
}

async function showSettings(page, tab) {
  await page.waitForSelector("nav");
  await page.keyboard.press("Control+Comma");
  await page.getByRole("tab", { name: tab }).click();
}

const stored = (page, key) =>
  page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state, key);

/** Whether some gain node of the page's audio graph holds this value now. */
const mixerHolds = (page, value) =>
  page.evaluate(
    (wanted) => window.gainNodesForTest.some((node) => Math.abs(node.gain.value - wanted) < 1e-6),
    value,
  );

const keyButton = (page, name) =>
  page.getByRole("button", { name: `Key for ${name}`, exact: true });
const notice = (page) => page.getByRole("status");

describe("shortcuts tab", () => {
  it("learns keys, names the action a key left, cancels on Escape and refuses bank keys", async (t) => {
    const { page, consoleLines } = await openSettings(t, "Shortcuts");

    await keyButton(page, "Previous Track").click();
    await page.keyboard.press("n");
    assert.equal(await notice(page).textContent(), '"next" was unbound (replaced by this key).');
    assert.equal(await keyButton(page, "Previous Track").textContent(), "N");
    assert.equal(await keyButton(page, "Next Track").textContent(), "");

    // Escape ends the capture and binds nothing; Stop keeps Escape.
    await keyButton(page, "Fade Out").click();
    assert.equal(await keyButton(page, "Fade Out").getAttribute("aria-pressed"), "true");
    await page.keyboard.press("Escape");
    assert.equal(await keyButton(page, "Fade Out").getAttribute("aria-pressed"), "false");
    assert.equal(await keyButton(page, "Fade Out").textContent(), "F");
    assert.equal(await keyButton(page, "Stop").textContent(), "ESCAPE");
    assert.equal(await notice(page).count(), 0);

    // The arrow keys switch banks ahead of any binding: refused, and the capture goes on.
    await keyButton(page, "Fade Out").click();
    await page.keyboard.press("ArrowRight");
    assert.match(await notice(page).textContent(), /ARROWRIGHT switches banks/);
    assert.equal(await keyButton(page, "Next Bank").textContent(), "ARROWRIGHT");
    assert.equal((await stored(page, "zelvano-pads-v3"))?.activeBank ?? 0, 0);
    await page.keyboard.press("Space");
    assert.equal(await keyButton(page, "Fade Out").textContent(), "SPACE");
    assert.equal(await keyButton(page, "Play / Pause").textContent(), "");

    // An action without a row gets one at the end once its key is pressed.
    await page.getByRole("combobox", { name: "Add shortcut" }).selectOption("pad_0");
    await page.keyboard.press("Shift+Q");
    const rows = page.getByRole("list", { name: "Shortcuts" }).getByRole("listitem");
    assert.equal(await rows.last().getAttribute("data-action"), "pad_0");
    assert.equal(await keyButton(page, "pad_0").textContent(), "Q");
    await keyButton(page, "Loop").click();
    await page.keyboard.press("Shift");
    assert.equal(await keyButton(page, "Loop").textContent(), "SHIFT");

    // Learnt keys survive a reload; a capture left running does not.
    await keyButton(page, "Mute").click();
    await page.reload();
    await showSettings(page, "Shortcuts");
    assert.equal(await keyButton(page, "Previous Track").textContent(), "N");
    assert.equal(await keyButton(page, "pad_0").textContent(), "Q");
    assert.equal(await keyButton(page, "Mute").getAttribute("aria-pressed"), "false");
    await page.keyboard.press("x");
    assert.equal(await keyButton(page, "Mute").textContent(), "M");
    assert.equal((await stored(page, "zelvano-shortcuts-v2")).learnTarget, null);
    assert.deepEqual(
      consoleLines.filter((line) => line.startsWith("error") || line.startsWith("pageerror")),
      [],
    );
  });

  it("asks before Reset, and Escape in its dialog only closes the dialog", async (t) => {
    const { page } = await openSettings(t, "Shortcuts");
    await page.getByRole("button", { name: "Remove Stop", exact: true }).click();
    assert.equal(await keyButton(page, "Stop").count(), 0);

    await page.getByRole("button", { name: "Reset", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Reset shortcuts?" });
    await dialog.waitFor();
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    assert.equal(await keyButton(page, "Stop").count(), 0, "nothing reset yet");

    await page.getByRole("button", { name: "Reset", exact: true }).click();
    await dialog.getByRole("button", { name: "Cancel" }).click();
    assert.equal(await keyButton(page, "Stop").count(), 0);

    await page.getByRole("button", { name: "Reset", exact: true }).click();
    await dialog.getByRole("button", { name: "Reset" }).click();
    assert.equal(await keyButton(page, "Stop").textContent(), "ESCAPE");
    assert.equal((await stored(page, "zelvano-shortcuts-v2")).bindings.length, 14);
  });
});

describe("appearance tab", () => {
  const themeVariable = (page, name) =>
    page.evaluate(
      (variable) => getComputedStyle(document.documentElement).getPropertyValue(variable).trim(),
      name,
    );

  it("recolours the page as a colour or mode is chosen, and keeps the choice", async (t) => {
    const { page } = await openSettings(t, "Appearance");
    const bluePrimary = await themeVariable(page, "--primary");
    const darkBackground = await themeVariable(page, "--bg");

    await page.getByRole("button", { name: "Red" }).click();
    const redPrimary = await themeVariable(page, "--primary");
    assert.notEqual(redPrimary, bluePrimary);
    assert.equal(
      await page.getByRole("button", { name: "Red" }).getAttribute("aria-pressed"),
      "true",
    );

    await page.getByRole("button", { name: "Light Mode" }).click();
    assert.notEqual(await themeVariable(page, "--bg"), darkBackground);
    assert.equal(
      await page.getByRole("button", { name: "Dark Mode" }).getAttribute("aria-pressed"),
      "false",
    );

    // The picker stores its colour and switches to the custom theme, even on a preset's colour.
    await page.getByLabel("Custom Color").fill("#ef4444");
    const settings = await stored(page, "zelvano-settings-v2");
    assert.equal(settings.themeColor, "custom");
    assert.equal(settings.customThemeColor, "#ef4444");
    await page.getByRole("button", { name: "Green" }).click();
    assert.equal((await stored(page, "zelvano-settings-v2")).customThemeColor, "#ef4444");

    // The stored default draws as Spectral and shows as chosen; a click chooses another.
    const styles = ["Solid Theme", "Spectral", "3-Band", "Fire", "Ice"];
    for (const name of styles) {
      const chosen = String(name === "Spectral");
      assert.equal(await page.getByRole("button", { name }).getAttribute("aria-pressed"), chosen);
    }
    await page.getByRole("button", { name: "Fire" }).click();
    assert.equal((await stored(page, "zelvano-settings-v2")).waveformStyle, "fire");

    const greenLight = await themeVariable(page, "--primary");
    await page.reload();
    await page.waitForSelector("nav");
    assert.equal(await themeVariable(page, "--primary"), greenLight);
    assert.notEqual(await themeVariable(page, "--bg"), darkBackground);
  });
});

describe("audio tab", () => {
  const valueText = (page, label) => page.locator(`[data-setting-value="${label}"]`).textContent();

  it("hands volumes to the mixer at once, stores the ducking, and keeps both", async (t) => {
    const { page } = await openSettings(t, "Audio");
    assert.equal(await mixerHolds(page, 0.37), false);
    await page.getByRole("slider", { name: "Music" }).fill("37");
    await eventually(() => mixerHolds(page, 0.37), "the music bus at 0.37");
    assert.equal(await valueText(page, "Music"), "37%");
    await page.getByRole("slider", { name: "SFX" }).fill("64");
    await eventually(() => mixerHolds(page, 0.64), "the pad bus at 0.64");

    await page.getByRole("slider", { name: "Reduce by" }).fill("0");
    assert.equal(await valueText(page, "Reduce by"), "100%");
    await page.getByRole("slider", { name: "Attack" }).fill("1");
    assert.equal(await valueText(page, "Attack"), "1ms");
    await page.getByRole("slider", { name: "Release" }).fill("2000");
    await page.getByRole("group", { name: "Stop Time" }).locator(".cursor-ns-resize").dblclick();

    const settings = await stored(page, "zelvano-settings-v2");
    assert.deepEqual(
      [
        settings.musicVolume,
        settings.sfxVolume,
        settings.duckAmount,
        settings.duckAttack,
        settings.duckRelease,
        settings.vinylStopTime,
      ],
      [0.37, 0.64, 0, 0.001, 2, 0],
    );

    await page.reload();
    await showSettings(page, "Audio");
    assert.equal(await valueText(page, "Music"), "37%");
    assert.equal(await valueText(page, "Release"), "2000ms");
    await eventually(() => mixerHolds(page, 0.37), "the stored music volume in the mixer");
    assert.equal(await mixerHolds(page, 0.64), true);
  });

  it("opens on Appearance again after another view", async (t) => {
    const { page } = await openSettings(t, "Audio");
    await page.keyboard.press("Control+2");
    await page.keyboard.press("Control+4");
    const selected = page.getByRole("tab", { selected: true });
    assert.equal(await selected.textContent(), "Appearance");
  });
});

describe("keyboard actions", () => {
  /** Two short library tracks, queued with the first one current. */
  function queuedTracks() {
    const folder = makeTempDir();
    const sampleRate = 44100;
    const tone = Array.from({ length: sampleRate * 8 }, (_, i) => 0.3 * Math.sin(i / 20));
    const tracks = ["first", "second"].map((id) => {
      const path = join(folder.dir, `${id}.wav`);
      writeFileSync(path, floatWav([tone, tone], sampleRate));
      return { id, title: id, artist: "", album: "", url: path, source: "user", addedAt: 0 };
    });
    return {
      folder,
      storage: {
        ...returningOperator({ musicVolume: 0.6 }),
        "zelvano-library-v2": storedDocument({ tracks }),
        "zelvano-playlists-v2": storedDocument({ queue: ["first", "second"], queueIndex: 0 }),
      },
    };
  }

  const playing = (page) =>
    page.evaluate(() => JSON.parse(localStorage.getItem("zelvano-playlists-v2")).state.isPlaying);
  const playingBecomes = (page, wanted) =>
    eventually(async () => (await playing(page)) === wanted, `isPlaying ${wanted}`);

  it("play, pause, next and prev from the default keys; a fade stops only the track it faded", async (t) => {
    const { folder, storage } = queuedTracks();
    t.after(folder.remove);
    const { page } = await openApp(t, storage);

    await page.keyboard.press("n");
    await playingBecomes(page, true);
    await page.keyboard.press("Space");
    await playingBecomes(page, false);
    await page.keyboard.press("Space");
    await playingBecomes(page, true);

    // A track started during a fade plays on when the fade's two seconds are over.
    await page.keyboard.press("f");
    await page.keyboard.press("p");
    await page.waitForTimeout(2600);
    assert.equal(await playing(page), true);

    // A fade left alone stops the music, and the music volume is still the operator's.
    await page.keyboard.press("f");
    await page.waitForTimeout(1000);
    assert.equal(await playing(page), true);
    await playingBecomes(page, false);
    assert.equal(await mixerHolds(page, 0.6), true);
  });
});
