// The deck bar and the mixer bar in the real app, in Chromium against the real host: tracks
// made with sox, started from the deck's own buttons; transport, times and tooltips, the auto
// loop, the filter and the effect heard on the master meter, the queue moving on behind the
// settings screen, a removed file, the mixer's mute and Stop All. The restart and the removed
// file also run in the WebKitGTK window.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
  eventually,
  makeTempDir,
  openPage,
  returningOperator,
  startHost,
} from "../helpers/host.mjs";
import { masterMeterLit } from "../helpers/masterMeter.mjs";
import { carriers, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { libraryTrack } from "../helpers/taggedAudio.mjs";

const settings = {
  hasSeenWelcome: true,
  hasLoadedDefaultScene: true,
  quantizeEnabled: true,
  vinylStartTime: 0,
  vinylStopTime: 0,
  musicVolume: 0.2,
  // A quiet channel still lights the meter; the meter reads the master output.
  masterVolume: 1,
};

const tone = (path, seconds, frequency) => {
  execFileSync(
    "sox",
    ["-n", "-r", "44100", "-c", "2", path, "synth", String(seconds), "sine"].concat([
      String(frequency),
      "vol",
      "0.9",
    ]),
  );
  return path;
};

const storedDocument = (state) => JSON.stringify({ state, version: 0 });

let page;

const stored = (key) =>
  page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state, key);
const loadedTrack = async () => (await stored("zelvano-cues-v2"))?.currentTrackId;
const isPlaying = async () => (await stored("zelvano-playlists-v2")).isPlaying;

/** Every audio context the page makes, so a check can wait on the page's audio clock. */
function recordAudioContexts() {
  const made = [];
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      made.push(this);
    }
  };
  Object.defineProperty(window, "audioContextsForTest", { value: made });
}

/** The page's audio clock now, in seconds. */
const audioTime = () => page.evaluate(() => window.audioContextsForTest[0].currentTime);

/** Resolves once the page's audio context has played `seconds` more, however long that takes. */
const audioPlays = (seconds) =>
  page.evaluate(async (wanted) => {
    const context = window.audioContextsForTest[0];
    const end = context.currentTime + wanted;
    while (context.currentTime < end) await new Promise((later) => setTimeout(later, 20));
  }, seconds);

const button = (name) => page.getByRole("button", { name, exact: true });
const text = (testId) => page.getByTestId(testId).textContent();
/** Seconds shown by the elapsed-time corner. */
const elapsedSeconds = async () => {
  const [minutes, seconds] = (await text("elapsed-time")).split(":").map(Number);
  return minutes * 60 + seconds;
};

/** The tooltip a rest on the element shows. */
async function tooltipOf(locator) {
  await locator.hover();
  const bubble = page.getByRole("tooltip");
  await bubble.waitFor();
  const label = await bubble.textContent();
  await page.mouse.move(0, 0);
  await bubble.waitFor({ state: "detached" });
  return label;
}

/** Lit pixels of both master meter bars: a measure of the output level. */
const meterLit = () => page.evaluate(masterMeterLit);

/** Drags a knob's dial by `dy` pixels (negative is up). */
async function dragKnob(testId, dy) {
  const dial = page.getByTestId(testId).locator(".cursor-ns-resize");
  const box = await dial.boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x, y + dy / 2);
  await page.mouse.move(x, y + dy);
  await page.mouse.up();
}

/** Clicks the overview at a share of its width, which seeks there even inside one frame. */
async function seekTo(share) {
  const box = await page.getByTestId("overview-waveform").boundingBox();
  await page.mouse.click(box.x + box.width * share, box.y + box.height / 2);
  await page.mouse.move(0, 0);
}

before(async (t) => {
  const host = await startHost();
  t.after(host.stop);
  const dir = host.dataHome;
  const removed = tone(join(dir, "gone.wav"), 1, 440);
  const documents = {
    "zelvano-cleaned-v2": "true",
    "zelvano-settings-v2": storedDocument(settings),
    "zelvano-library-v2": storedDocument({
      tracks: [
        libraryTrack("short", tone(join(dir, "short.wav"), 2, 1000), { bpm: 120 }),
        libraryTrack("tone", tone(join(dir, "tone.wav"), 30, 1000), { bpm: 120, gridOffset: 0 }),
        libraryTrack("gone", removed),
      ],
    }),
    "zelvano-playlists-v2": storedDocument({ queue: ["short", "tone", "gone"], queueIndex: -1 }),
  };
  execFileSync("rm", [removed]);
  const opened = await openPage(host.url, { storage: documents });
  t.after(opened.close);
  page = opened.page;
  await opened.context.addInitScript(recordAudioContexts);
  await page.reload();
  await page.waitForSelector("[data-view=PlayerDeck]");
});

describe("the deck bar", () => {
  it("shows an empty deck until a track loads", async () => {
    const nowPlaying = await text("now-playing");
    assert.match(nowPlaying, /No track loaded/);
    assert.match(nowPlaying, /Click a track in the library or press Ctrl\+1/);
    assert.equal(await text("deck-tempo"), "-- BPM · 0:00");
    assert.equal(await page.getByTestId("elapsed-time").count(), 0);
    assert.equal(await page.getByTestId("remaining-time").count(), 0);
    assert.equal(await tooltipOf(button("Play (Space)")), "Play (Space)");
    assert.equal(await button("Play (Space)").isDisabled(), true);
  });

  it("moves on to the next queue entry while the settings screen is open", async () => {
    await button("Next").click();
    await eventually(async () => (await loadedTrack()) === "short", "the first entry playing");
    await page.getByRole("button", { name: "Settings" }).first().click();
    await page.waitForSelector("[data-view=SettingsView]");
    assert.equal(await page.locator("[data-view=PlayerDeck]").count(), 0);
    await eventually(
      async () => (await loadedTrack()) === "tone" && (await isPlaying()),
      "the second entry playing behind the settings",
    );
    assert.equal((await stored("zelvano-playlists-v2")).queueIndex, 1);
    await page.getByRole("button", { name: "Pads" }).first().click();
    await page.waitForSelector("[data-view=PlayerDeck]");
    assert.match(await text("now-playing"), /tone/);
    await button("Pause (Space)").waitFor();
  });

  it("plays, pauses, seeks and stops with the right tooltips and time labels", async () => {
    assert.equal(await text("deck-tempo"), "120 BPM · 0:30");
    assert.equal(await tooltipOf(button("Pause (Space)")), "Pause (Space)");
    for (const name of ["Previous", "Next", "Stop"]) {
      assert.equal(await tooltipOf(button(name)), name);
    }
    await eventually(async () => (await elapsedSeconds()) >= 1, "the elapsed time counting");

    await button("Pause (Space)").click();
    await button("Play (Space)").waitFor();
    await eventually(async () => (await isPlaying()) === false, "the pause");
    const pausedAt = await text("elapsed-time");
    await audioPlays(1.2);
    assert.equal(await text("elapsed-time"), pausedAt);

    await button("Play (Space)").click();
    await button("Pause (Space)").waitFor();
    await seekTo(0.5);
    const seeked = await eventually(async () => {
      const at = await elapsedSeconds();
      return at >= 14 ? at : null;
    }, "the seek to the middle");
    assert.ok(seeked <= 17, `elapsed ${seeked} s`);
    // Both corners read at one moment: together they make up the track's 30 s.
    const corners = await page.evaluate(() =>
      ["elapsed-time", "remaining-time"].map(
        (id) => document.querySelector(`[data-testid=${id}]`).textContent,
      ),
    );
    const seconds = (shown) => {
      const [minutes, rest] = shown.replace("-", "").split(":").map(Number);
      return minutes * 60 + rest;
    };
    const total = seconds(corners[0]) + seconds(corners[1]);
    assert.ok(total >= 29 && total <= 31, `corners ${corners}`);

    await button("Stop").click();
    await button("Play (Space)").waitFor();
    await eventually(
      async () => (await text("elapsed-time")) === "0:00",
      "the stop going back to 0:00",
    );
    assert.equal(await text("remaining-time"), "-0:30");
  });

  it("keeps a 4-bar auto loop at 120 BPM under 0:08, and clamps a longer one to the track", async () => {
    await button("Stop").click(); // a new loop starts at the play head: here 0:00
    const loop = button("Activate loop");
    assert.equal(await loop.textContent(), "4");
    await loop.click();
    await button("Deactivate loop").waitFor();
    const autoLoops = async () => (await stored("zelvano-cues-v2")).loopsByTrack.tone ?? [];
    assert.deepEqual(
      (await autoLoops()).map(({ start, end, name, color }) => ({ start, end, name, color })),
      [{ start: 0, end: 8, name: "Auto 4 Bars", color: "#38bdf8" }],
    );

    await button("Play (Space)").click();
    await seekTo(6.5 / 30);
    // Watched over 3.5 s of the page's audio clock, and until it has gone round once.
    const watchedUntil = (await audioTime()) + 3.5;
    let latest = 0;
    let wrapped = false;
    await eventually(async () => {
      const at = await elapsedSeconds();
      assert.ok(at < 8, `elapsed ${at} s inside an 8 s loop`);
      if (at < latest) wrapped = true;
      latest = at;
      return wrapped && (await audioTime()) >= watchedUntil;
    }, "the play head going round the loop");

    // 8, 16, then 32 bars: 64 s of a 30 s track ends at the track's end, from the same start.
    for (const bars of ["8", "16", "32"]) {
      await button("Longer loop").click();
      await eventually(async () => (await button("Deactivate loop").textContent()) === bars);
    }
    const [longest] = await autoLoops();
    assert.deepEqual(
      { start: longest.start, end: longest.end, name: longest.name },
      { start: 0, end: 30, name: "Auto 32 Bars" },
    );
    await button("Deactivate loop").click();
    await button("Activate loop").waitFor();
    assert.deepEqual(await autoLoops(), []);
    assert.equal(await button("Activate loop").textContent(), "32");
  });

  it("sets the grid's first beat at the play head, and a new loop snaps to that grid", async () => {
    await seekTo(0.3);
    await button("Pause (Space)").click();
    await button("Play (Space)").waitFor();
    await button("Set First Beat (Grid Offset) at playhead").click();
    const library = await stored("zelvano-library-v2");
    const offset = library.tracks.find((track) => track.id === "tone").gridOffset;
    assert.equal(Math.floor(offset), await elapsedSeconds());
    assert.ok(offset % 0.5 !== 0, `an offset off the old grid: ${offset}`);

    await button("Shorter loop").click(); // 16 bars
    await button("Activate loop").click();
    const [loop] = (await stored("zelvano-cues-v2")).loopsByTrack.tone;
    const beats = (loop.start - offset) / 0.5;
    assert.ok(Math.abs(beats - Math.round(beats)) < 1e-6, `${loop.start} on the new grid`);
    assert.ok(Math.abs(loop.start - offset) < 0.25 + 1e-6, "the beat nearest the play head");
    assert.equal(loop.name, "Auto 16 Bars");
    await button("Deactivate loop").click();
    await button("Play (Space)").click();
    await button("Pause (Space)").waitFor();
  });

  it("filters the music down to LPF and back to OFF with a double-click", async () => {
    await eventually(async () => (await meterLit()) > 0, "the meter lit");
    const open = await meterLit();
    const label = () => page.getByTestId("filter-knob").locator("span.font-mono").textContent();
    assert.equal(await label(), "OFF");
    await dragKnob("filter-knob", 300);
    assert.equal(await label(), "LPF");
    await eventually(async () => (await meterLit()) < open / 2, "the meter lowered by the filter");
    await page.getByTestId("filter-knob").locator(".cursor-ns-resize").dblclick();
    assert.equal(await label(), "OFF");
    await eventually(async () => (await meterLit()) >= open * 0.8, "the meter back up");
  });

  it("takes the effect's switch, type, beat and depth into the music", async () => {
    const effectSwitch = page.getByRole("switch", { name: "Effect" });
    const beat = () => page.getByTestId("effect-beat").locator("span.font-mono").textContent();
    const depth = () => page.getByTestId("effect-depth").locator("span.font-mono").textContent();
    assert.equal(await tooltipOf(page.getByTestId("effect-beat")), "Effect Beat/Rate");
    assert.equal(await tooltipOf(page.getByTestId("effect-depth")), "Effect Depth (Dry/Wet)");

    await dragKnob("effect-beat", 300);
    assert.equal(await beat(), "1/8");
    await dragKnob("effect-beat", -75); // half the travel: the fourth beat
    assert.equal(await beat(), "3/4");
    await dragKnob("effect-beat", 300);
    await dragKnob("effect-depth", 300);
    assert.equal(await depth(), "0%");

    // From near the track's start, so the 30 s track plays on however slowly the checks go.
    await seekTo(0.02);
    // Echo out cuts the music and lets its echo die away: a short beat and no depth, quickly.
    await effectSwitch.click();
    await page.getByLabel("Effect type").selectOption("echo-out");
    assert.equal(await effectSwitch.getAttribute("aria-checked"), "false", "a new type is off");
    await effectSwitch.click();
    assert.equal(await effectSwitch.getAttribute("aria-checked"), "true");
    await eventually(async () => (await meterLit()) === 0, "echo out at depth 0 dying away");

    await effectSwitch.click();
    await seekTo(0.02);
    await eventually(async () => (await meterLit()) > 0, "the music back with the effect off");
    await dragKnob("effect-depth", -300);
    assert.equal(await depth(), "100%");
    await page.getByTestId("effect-depth").locator(".cursor-ns-resize").dblclick();
    assert.equal(await depth(), "50%");
    await dragKnob("effect-depth", -300);
    await effectSwitch.click();
    await audioPlays(3.5);
    assert.ok((await meterLit()) > 0, "echo out at full depth still sounds");
    await effectSwitch.click();

    const { effectOn, effectType, effectBeat, effectDepth } = await stored("zelvano-settings-v2");
    await seekTo(0.02);
    assert.deepEqual(
      { effectOn, effectType, effectBeat, effectDepth },
      { effectOn: false, effectType: "echo-out", effectBeat: 0.125, effectDepth: 1 },
    );
  });

  it("mutes and unmutes the music back to 20 %, and Stop All stops the music", async () => {
    const music = page.getByRole("group", { name: "Music Volume" });
    assert.match(await music.textContent(), /20%/);
    await music.getByRole("button", { name: "Mute Music Volume" }).click();
    assert.match(await music.textContent(), /0%/);
    assert.equal((await stored("zelvano-settings-v2")).musicVolume, 0);
    await music.getByRole("button", { name: "Unmute Music Volume" }).click();
    assert.match(await music.textContent(), /20%/);
    assert.equal((await stored("zelvano-settings-v2")).musicVolume, 0.2);

    assert.equal(await isPlaying(), true);
    await button("Stop All").click();
    await eventually(async () => (await isPlaying()) === false, "Stop All stopping the music");
    await eventually(async () => (await text("elapsed-time")) === "0:00", "back at the start");
  });

  it("shows an error line for a track whose file was removed, and Play stays off", async () => {
    await button("Next").click();
    await page.getByRole("alert").filter({ hasText: "Could not load gone" }).waitFor();
    assert.match(await text("now-playing"), /gone/);
    assert.equal(await button("Play (Space)").isDisabled(), true);
    assert.equal(await isPlaying(), false);
  });
});

describe("the queue from the deck's buttons", () => {
  /** The page again with these settings and this queue, no entry current. */
  async function reloadWith(changes, queue) {
    await page.evaluate(
      (entries) => {
        for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
      },
      {
        "zelvano-settings-v2": storedDocument({ ...settings, ...changes }),
        "zelvano-playlists-v2": storedDocument({ queue, queueIndex: -1 }),
      },
    );
    await page.reload();
    await page.waitForSelector("[data-view=PlayerDeck]");
  }

  /**
   * Clicks the deck's buttons in the page, one after another: a step with `track` waits until
   * the deck shows that track playing before the next click. Inside the page the next click
   * lands well within a two-second track, however slowly the test runner goes meanwhile.
   * Gives, for each click, the track the player holds and whether it plays right after it.
   */
  const deckSteps = (steps) =>
    page.evaluate(async (steps) => {
      const stored = (key) => JSON.parse(localStorage.getItem(key) ?? "null")?.state;
      const deckButton = (name) =>
        document.querySelector(`[data-view=PlayerDeck] button[aria-label="${name}"]`);
      const playing = (track) =>
        deckButton("Pause (Space)") !== null &&
        stored("zelvano-playlists-v2")?.isPlaying === true &&
        stored("zelvano-cues-v2")?.currentTrackId === track;
      const after = [];
      for (const { click, track } of steps) {
        deckButton(click).click();
        after.push({
          track: stored("zelvano-cues-v2")?.currentTrackId,
          playing: stored("zelvano-playlists-v2")?.isPlaying,
        });
        const deadline = performance.now() + 20_000;
        while (track && !playing(track)) {
          if (performance.now() > deadline) throw new Error(`gave up waiting for ${track} playing`);
          await new Promise((later) => setTimeout(later, 10));
        }
      }
      return after;
    }, steps);

  it("with automatic advance off, Next marks the entry that the end of the track plays", async () => {
    await reloadWith({ autoNext: false }, ["gone", "short", "tone"]);
    // Previous from no entry goes to the last one, then back one at a time; each loads at once.
    // short is two seconds long: Next goes in while it plays.
    const afterNext = (
      await deckSteps([
        { click: "Previous", track: "tone" },
        { click: "Previous", track: "short" },
        { click: "Next" },
      ])
    ).at(-1);
    assert.deepEqual(afterNext, { track: "short", playing: true }, "Next stops nothing");
    await eventually(
      async () => (await stored("zelvano-playlists-v2")).queueIndex === 2,
      "the queue position on the marked entry",
    );
    assert.equal(await loadedTrack(), "short", "Next loads nothing with automatic advance off");
    await eventually(
      async () => (await loadedTrack()) === "tone" && (await isPlaying()),
      "the marked entry playing after the end of the track",
    );
  });

  it("a faded Next's delayed load gives way to a newer one", async () => {
    await reloadWith({ transitionMode: "fade" }, ["gone", "tone", "short"]);
    // short lies wholly inside its own 2 s transition: Previous still wins over its advance.
    // Then Next fades tone and would load short 1.9 s later; Previous loads tone again at once.
    await deckSteps([
      { click: "Previous", track: "short" },
      { click: "Previous", track: "tone" },
      { click: "Next" },
      { click: "Previous" },
    ]);
    // Past the delayed load's moment on the page's clock (a timer set after it runs after it),
    // then two ticks of the elapsed time, in which a load of the cached short would be done.
    await page.evaluate(async () => {
      await new Promise((later) => setTimeout(later, 1900));
      const elapsed = () => document.querySelector("[data-testid=elapsed-time]")?.textContent;
      const deadline = performance.now() + 20_000;
      for (let tick = 0; tick < 2; tick++) {
        const shown = elapsed();
        while (elapsed() === shown) {
          if (performance.now() > deadline) throw new Error(`the elapsed time stays at ${shown}`);
          await new Promise((later) => setTimeout(later, 20));
        }
      }
    });
    assert.equal(await loadedTrack(), "tone");
    assert.equal(await isPlaying(), true);
    assert.equal(await button("Pause (Space)").count(), 1);
  });
});

// ---- across a restart and a removed file, on both carriers ---------------------------------

after(() => stopDesktop());

for (const carrier of carriers) {
  describe(`the deck across the host in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    it("shows no deck button or queue row playing after a restart that stored isPlaying, and names a removed file", async (t) => {
      const folder = makeTempDir();
      t.after(folder.remove);
      const removed = tone(join(folder.dir, "removed.wav"), 1, 440);
      execFileSync("rm", [removed]);
      // A returning operator with the removed file in the library, stored before the page first
      // runs: a page started on other documents could write its own over them.
      let driver = await openDriver(carrier, t, {
        storage: {
          ...returningOperator(),
          "zelvano-library-v2": storedDocument({ tracks: [libraryTrack("removed", removed)] }),
        },
      });
      const seed = (entries) =>
        driver.evaluate((documents) => {
          for (const [key, value] of Object.entries(documents)) localStorage.setItem(key, value);
        }, entries);
      // A page that has started and shows its deck.
      const started = () =>
        eventually(
          () =>
            driver
              .evaluate(
                () =>
                  document.querySelector("[data-splash]")?.getAttribute("aria-hidden") === "true",
              )
              .catch(() => false),
          "the page to start",
        );
      await started();
      // The last run ended while playing: written behind the page's back, just before quitting.
      await seed({
        "zelvano-playlists-v2": storedDocument({
          queue: ["removed"],
          queueIndex: 0,
          isPlaying: true,
        }),
      });
      // Quit as the operator does, so the window's web view writes its storage out.
      await driver.click('header button[aria-label="Close"]');
      await driver.waitFor(() => !!document.querySelector('[role="dialog"]'), null, "the question");
      const quitting = driver.clickButton("Quit Zelvano").catch((error) => error);
      await eventually(() => driver.host.child.exitCode !== null, `the host to end (${quitting})`);
      driver = await driver.relaunch();
      await started();
      const playingState = () =>
        driver.evaluate(() => ({
          stored: JSON.parse(localStorage.getItem("zelvano-playlists-v2")).state.isPlaying,
          queueRows: document.querySelectorAll('[data-track-id][data-playing="true"]').length,
          pause: document.querySelector('button[aria-label="Pause (Space)"]') !== null,
          play: document.querySelector('button[aria-label="Play (Space)"]') !== null,
        }));
      await driver.waitFor(
        () => document.querySelector("[data-view=PlayerDeck]") !== null,
        null,
        "the deck",
      );
      await driver.waitFor(
        () => document.querySelector('[data-track-id="removed"]') !== null,
        null,
        "the queue's row",
      );
      assert.deepEqual(await playingState(), {
        stored: false,
        queueRows: 0,
        pause: false,
        play: true,
      });

      // Previous from the only entry loads it again.
      await driver.click('[data-view=PlayerDeck] button[aria-label="Previous"]');
      const line = await driver.waitFor(
        () => document.querySelector("[data-view=PlayerDeck] [role=alert]")?.textContent,
        null,
        "the error line",
      );
      assert.equal(line, "Could not load removed");
      assert.deepEqual(await playingState(), {
        stored: false,
        queueRows: 0,
        pause: false,
        play: true,
      });
    });
  });
}
