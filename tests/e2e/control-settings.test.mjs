// The settings screen and the keyboard in the real host, in serve mode and in the window with
// the same checks: keys learnt in the Shortcuts tab, the notice of a key that changes hands, the
// capture's Escape and the keys it refuses; the Appearance tab recolouring the page live; the
// Audio tab's volumes reaching the mixer; all of it found again after a restart; the default
// keys playing library tracks read through the host. The confirmed reset and the tab the
// screen opens on are the page's own business and run in serve mode only.

import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { eventually, makeTempDir, openHostPage, returningOperator } from "../helpers/host.mjs";
import { carriers, driverScope, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { floatWav } from "../helpers/wav.mjs";

after(stopDesktop);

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

/**
 * The app on `carrier` on these stored documents. In serve mode its gain nodes are recorded
 * from the first script on; the window runs no script ahead of the page's own, so there the
 * mixer is read back only through what the page stores.
 */
async function openApp(carrier, t, storage = returningOperator()) {
  const page = await openDriver(carrier, t, { storage });
  await recordMixer(page);
  return page;
}

async function recordMixer(page) {
  if (page.carrier === "serve") {
    await page.page.context().addInitScript(recordGainNodes);
    await page.reload();
  }
  await page.waitForTarget("nav");
}

/** Whether some gain node of the page's audio graph holds this value now (serve mode). */
const mixerHolds = (page, value) =>
  page.evaluate(
    (wanted) => window.gainNodesForTest.some((node) => Math.abs(node.gain.value - wanted) < 1e-6),
    value,
  );

async function showSettings(page, tab) {
  await page.waitForTarget("nav");
  await page.press("Control+Comma");
  await page.click({ role: "tab", name: tab });
}

const stored = (page, key) =>
  page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state, key);

const keyButton = (name) => ({ role: "button", name: `Key for ${name}`, exact: true });
const notice = { role: "status" };
const button = (name) => ({ role: "button", name });
const themeVariable = (page, name) =>
  page.evaluate(
    (variable) => getComputedStyle(document.documentElement).getPropertyValue(variable).trim(),
    name,
  );
/** Errors the page reported (serve mode: the window's console goes to the host's output). */
const pageErrors = (page) =>
  page.consoleLines.filter((line) => line.startsWith("error") || line.startsWith("pageerror"));
const valueText = (page, label) => page.text(`[data-setting-value="${label}"]`);

for (const carrier of carriers) {
  describe(`settings in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    const scope = driverScope();
    let page;
    const chosen = {};
    before(async () => {
      page = await openApp(carrier, scope);
    });
    after(scope.end);

    it("learns keys, names the action a key left, cancels on Escape and refuses bank keys", async () => {
      await showSettings(page, "Shortcuts");
      await page.click(keyButton("Previous Track"));
      await page.press("n");
      assert.equal(await page.text(notice), '"next" was unbound (replaced by this key).');
      assert.equal(await page.text(keyButton("Previous Track")), "N");
      assert.equal(await page.text(keyButton("Next Track")), "");

      // Escape ends the capture and binds nothing; Stop keeps Escape.
      await page.click(keyButton("Fade Out"));
      assert.equal(await page.attribute(keyButton("Fade Out"), "aria-pressed"), "true");
      await page.press("Escape");
      assert.equal(await page.attribute(keyButton("Fade Out"), "aria-pressed"), "false");
      assert.equal(await page.text(keyButton("Fade Out")), "F");
      assert.equal(await page.text(keyButton("Stop")), "ESCAPE");
      assert.equal(await page.count(notice), 0);

      // The arrow keys switch banks ahead of any binding: refused, and the capture goes on.
      await page.click(keyButton("Fade Out"));
      await page.press("ArrowRight");
      assert.match(await page.text(notice), /ARROWRIGHT switches banks/);
      assert.equal(await page.text(keyButton("Next Bank")), "ARROWRIGHT");
      assert.equal((await stored(page, "zelvano-pads-v3"))?.activeBank ?? 0, 0);
      await page.press("Space");
      assert.equal(await page.text(keyButton("Fade Out")), "SPACE");
      assert.equal(await page.text(keyButton("Play / Pause")), "");

      // An action without a row gets one at the end once its key is pressed.
      await page.fill({ role: "combobox", name: "Add shortcut" }, "pad_0");
      await page.press("Shift+Q");
      const lastRow = {
        role: "listitem",
        within: { role: "list", name: "Shortcuts" },
        index: -1,
      };
      assert.equal(await page.attribute(lastRow, "data-action"), "pad_0");
      assert.equal(await page.text(keyButton("pad_0")), "Q");
      await page.click(keyButton("Loop"));
      await page.press("Shift");
      assert.equal(await page.text(keyButton("Loop")), "SHIFT");

      if (carrier === "serve") assert.deepEqual(pageErrors(page), []);
    });

    it("recolours the page as a colour or mode is chosen", async () => {
      await showSettings(page, "Appearance");
      const bluePrimary = await themeVariable(page, "--primary");
      chosen.darkBackground = await themeVariable(page, "--bg");

      await page.click(button("Red"));
      const redPrimary = await themeVariable(page, "--primary");
      assert.notEqual(redPrimary, bluePrimary);
      assert.equal(await page.attribute(button("Red"), "aria-pressed"), "true");

      await page.click(button("Light Mode"));
      assert.notEqual(await themeVariable(page, "--bg"), chosen.darkBackground);
      assert.equal(await page.attribute(button("Dark Mode"), "aria-pressed"), "false");

      // The picker stores its colour and switches to the custom theme, even on a preset's colour.
      await page.fill({ css: "input", name: "Custom Color" }, "#ef4444");
      const settings = await stored(page, "zelvano-settings-v2");
      assert.equal(settings.themeColor, "custom");
      assert.equal(settings.customThemeColor, "#ef4444");
      await page.click(button("Green"));
      assert.equal((await stored(page, "zelvano-settings-v2")).customThemeColor, "#ef4444");

      // The stored default draws as Spectral and shows as chosen; a click chooses another.
      for (const name of ["Solid Theme", "Spectral", "3-Band", "Fire", "Ice"]) {
        const pressed = String(name === "Spectral");
        assert.equal(await page.attribute(button(name), "aria-pressed"), pressed, name);
      }
      await page.click(button("Fire"));
      assert.equal((await stored(page, "zelvano-settings-v2")).waveformStyle, "fire");
      chosen.greenLight = await themeVariable(page, "--primary");
    });

    it("hands volumes to the mixer at once and stores the ducking", async () => {
      await showSettings(page, "Audio");
      const heard = (value) => page.carrier !== "serve" || mixerHolds(page, value);
      if (carrier === "serve") assert.equal(await mixerHolds(page, 0.37), false);
      await page.fill({ role: "slider", name: "Music" }, "37");
      await eventually(() => heard(0.37), "the music bus at 0.37");
      assert.equal(await valueText(page, "Music"), "37%");
      await page.fill({ role: "slider", name: "SFX" }, "64");
      await eventually(() => heard(0.64), "the pad bus at 0.64");

      await page.fill({ role: "slider", name: "Reduce by" }, "0");
      assert.equal(await valueText(page, "Reduce by"), "100%");
      await page.fill({ role: "slider", name: "Attack" }, "1");
      assert.equal(await valueText(page, "Attack"), "1ms");
      await page.fill({ role: "slider", name: "Release" }, "2000");
      await page.doubleClick({
        css: ".cursor-ns-resize",
        within: { role: "group", name: "Stop Time" },
      });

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
    });

    it("finds keys, colours and volumes again after a restart, and no capture", async () => {
      // A capture left running when the app ends does not come back.
      await showSettings(page, "Shortcuts");
      await page.click(keyButton("Mute"));
      page = await page.restart();
      await recordMixer(page);
      // What was stored first, so a lost document and a theme left unapplied tell apart.
      const settings = await stored(page, "zelvano-settings-v2");
      assert.deepEqual([settings?.themeColor, settings?.colorMode], ["green", "light"]);
      assert.equal(await themeVariable(page, "--primary"), chosen.greenLight);
      assert.notEqual(await themeVariable(page, "--bg"), chosen.darkBackground);

      await showSettings(page, "Shortcuts");
      assert.equal(await page.text(keyButton("Previous Track")), "N");
      assert.equal(await page.text(keyButton("pad_0")), "Q");
      assert.equal(await page.attribute(keyButton("Mute"), "aria-pressed"), "false");
      await page.press("x");
      assert.equal(await page.text(keyButton("Mute")), "M");
      assert.equal((await stored(page, "zelvano-shortcuts-v2")).learnTarget, null);

      await page.click({ role: "tab", name: "Audio" });
      assert.equal(await valueText(page, "Music"), "37%");
      assert.equal(await valueText(page, "Release"), "2000ms");
      if (carrier === "serve") {
        await eventually(() => mixerHolds(page, 0.37), "the stored music volume in the mixer");
        assert.equal(await mixerHolds(page, 0.64), true);
        assert.deepEqual(pageErrors(page), []);
      }
    });
  });

  describe(`keyboard actions in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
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

    /**
     * Whether the deck shows the music playing (its Pause button) or stopped (its Play
     * button), with the player's own word for it, and the track it shows.
     */
    const deck = (page) =>
      page.evaluate(() => {
        const shown = (label) =>
          document.querySelector(`[data-view=PlayerDeck] button[aria-label="${label}"]`) !== null;
        const stored = JSON.parse(localStorage.getItem("zelvano-playlists-v2")).state.isPlaying;
        return {
          playing: shown("Pause (Space)") && stored === true,
          stopped: shown("Play (Space)") && stored === false,
          track: document.querySelector("[data-testid=now-playing]")?.textContent ?? "",
        };
      });
    const deckShows = (page, wanted, track) =>
      eventually(
        async () => {
          const seen = await deck(page);
          return (wanted ? seen.playing : seen.stopped) && seen.track.includes(track ?? "");
        },
        `the deck showing ${track ?? "its track"} ${wanted ? "playing" : "stopped"}`,
      );

    /**
     * Watches each fade key in the page: `fadeOver` turns true once the fade's own two-second
     * timer has run (a timer set after it in the same key press), and `fadeStoppedAfter` is
     * how long after the press the deck first showed the music stopped.
     */
    function watchFades() {
      let pressed = 0;
      const stoppedNow = () =>
        document.querySelector('[data-view=PlayerDeck] button[aria-label="Play (Space)"]') !==
          null &&
        JSON.parse(localStorage.getItem("zelvano-playlists-v2")).state.isPlaying === false;
      addEventListener(
        "keydown",
        (event) => {
          if (event.key !== "f") return;
          const press = ++pressed;
          const pressedAt = performance.now();
          window.fadeOver = false;
          window.fadeStoppedAfter = null;
          const watch = () => {
            if (press !== pressed) return;
            if (stoppedNow()) window.fadeStoppedAfter = performance.now() - pressedAt;
            else setTimeout(watch, 10);
          };
          watch();
        },
        true,
      );
      addEventListener("keydown", (event) => {
        if (event.key !== "f") return;
        const press = pressed;
        setTimeout(() => {
          if (press === pressed) window.fadeOver = true;
        }, 2000);
      });
    }

    it("play, pause, next and prev from the default keys; a fade stops only the track it faded", async (t) => {
      const { folder, storage } = queuedTracks();
      t.after(folder.remove);
      const page = await openApp(carrier, t, storage);
      await page.evaluate(watchFades);

      await page.press("n");
      await deckShows(page, true, "second");
      await page.press("Space");
      await deckShows(page, false, "second");
      await page.press("Space");
      await deckShows(page, true, "second");

      // A track started during a fade plays on when the fade's two seconds are over.
      await page.press("f");
      await page.press("p");
      await page.waitFor(() => window.fadeOver, null, "the fade's two seconds over");
      await deckShows(page, true, "first");

      // A fade left alone stops the music when its two seconds are over, not before, and the
      // music volume is still the operator's.
      await page.press("f");
      const stoppedAfter = await page.waitFor(
        () => window.fadeStoppedAfter,
        null,
        "the fade to stop the music",
      );
      assert.ok(stoppedAfter >= 1990, `stopped ${stoppedAfter} ms after the fade key`);
      await deckShows(page, false, "first");
      if (carrier === "serve") assert.equal(await mixerHolds(page, 0.6), true);
    });

    if (carrier === "window") {
      it("takes a key pressed on the desktop as soon as the window shows the deck", async (t) => {
        const { folder, storage } = queuedTracks();
        t.after(folder.remove);
        // No key from the driver first: the desktop's own key press, as the operator's is.
        const page = await openDriver(carrier, t, { storage, firstTouch: false });
        await page.evaluate(() => {
          window.keysSeen = [];
          addEventListener("keydown", (event) => window.keysSeen.push(event.key), true);
        });
        await page.waitForTarget("[data-view=PlayerDeck]");
        // The page draws before the window is on screen: the operator's first chance to press
        // a key is when the window has come up and holds the keyboard.
        await page.waitFor(() => document.hasFocus(), null, "the window holding the keyboard");
        await page.desktop.x("xdotool", ["key", "n"]);
        await page.waitFor(() => window.keysSeen.includes("n"), null, "the key in the page");
        await page.waitFor(
          () => JSON.parse(localStorage.getItem("zelvano-playlists-v2")).state.queueIndex === 1,
          null,
          "the Next key moving the queue on",
        );
      });
    }
  });
}

// ---- the page's own business, in serve mode --------------------------------------------------

async function openSettings(t, tab) {
  const opened = await openHostPage(t, { storage: returningOperator() });
  await opened.page.waitForSelector("nav");
  await opened.page.keyboard.press("Control+Comma");
  await opened.page.getByRole("tab", { name: tab }).click();
  return opened;
}

describe("shortcuts tab", () => {
  it("asks before Reset, and Escape in its dialog only closes the dialog", async (t) => {
    const { page } = await openSettings(t, "Shortcuts");
    const key = (name) => page.getByRole("button", { name: `Key for ${name}`, exact: true });
    await page.getByRole("button", { name: "Remove Stop", exact: true }).click();
    assert.equal(await key("Stop").count(), 0);

    await page.getByRole("button", { name: "Reset", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Reset shortcuts?" });
    await dialog.waitFor();
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    assert.equal(await key("Stop").count(), 0, "nothing reset yet");

    await page.getByRole("button", { name: "Reset", exact: true }).click();
    await dialog.getByRole("button", { name: "Cancel" }).click();
    assert.equal(await key("Stop").count(), 0);

    await page.getByRole("button", { name: "Reset", exact: true }).click();
    await dialog.getByRole("button", { name: "Reset" }).click();
    assert.equal(await key("Stop").textContent(), "ESCAPE");
    assert.equal((await stored(page, "zelvano-shortcuts-v2")).bindings.length, 14);
  });
});

describe("audio tab", () => {
  it("opens on Appearance again after another view", async (t) => {
    const { page } = await openSettings(t, "Audio");
    await page.keyboard.press("Control+2");
    await page.keyboard.press("Control+4");
    const selected = page.getByRole("tab", { selected: true });
    assert.equal(await selected.textContent(), "Appearance");
  });
});
