// The settings screen and the keyboard in the real host (serve mode) and Chromium: keys learnt
// in the Shortcuts tab, the notice of a key that changes hands, the capture's Escape and the
// keys it refuses, the confirmed reset; the Appearance tab recolouring the page live; the
// Audio tab's volumes reaching the mixer and surviving a reload.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { eventually, openHostPage } from "../helpers/host.mjs";

const returningOperator = {
  "zelvano-cleaned-v2": "true",
  "zelvano-settings-v2": JSON.stringify({
    state: { hasSeenWelcome: true, hasLoadedDefaultScene: true },
    version: 0,
  }),
};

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

async function openSettings(t, tab) {
  const opened = await openHostPage(t, { storage: returningOperator });
  await opened.context.addInitScript(recordGainNodes);
  await opened.page.reload();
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

    // No waveform style button is chosen for the stored default; a click chooses one.
    const styles = ["Solid Theme", "Spectral", "3-Band", "Fire", "Ice"];
    for (const name of styles) {
      assert.equal(await page.getByRole("button", { name }).getAttribute("aria-pressed"), "false");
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
  /** Whether some gain node of the page's audio graph holds this value now. */
  const mixerHolds = (page, value) =>
    page.evaluate(
      (wanted) => window.gainNodesForTest.some((node) => Math.abs(node.gain.value - wanted) < 1e-6),
      value,
    );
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
