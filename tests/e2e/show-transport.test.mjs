// What the operator's commands do to a running show, in the real host: Stop means stop even
// while a track is still being read or a faded Next waits to load, Pause during a crossfade's
// read, the queue stepping past a track gone from the library, keys and dialogs that must not
// reach the show (the pad editor's Escape, the exit question's Enter, Ctrl behind the welcome
// card), a scene key that silences the pads it replaces, and a drop that keeps to its bank.
// The engine's sample values are rendered offline in Chromium; the app's checks run in serve
// mode and in the WebKitGTK window.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { eventually, makeTempDir, returningOperator, startedBefore } from "../helpers/host.mjs";
import { soxClickTrack } from "../helpers/music-page.mjs";
import { bankOf, dropFiles, padCell, storedPads, untilSounding } from "../helpers/padBoard.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";
import {
  carriers,
  driverScope,
  openDriver,
  stopDesktop,
  tabsStayInDialogThenEscape,
} from "../helpers/pageDriver.mjs";
import { libraryTrack } from "../helpers/taggedAudio.mjs";
import { floatWav } from "../helpers/wav.mjs";

let engineModule;
before(async () => {
  engineModule = await servePageModule("tests/helpers/music-entry.js");
});
after(async () => {
  await engineModule?.close();
  await stopDesktop();
});

const storedDocument = (state) => JSON.stringify({ state, version: 0 });

/** A stereo sine of `seconds` at `frequency`, written with sox; gives its path. */
function tone(path, seconds, frequency = 440) {
  execFileSync("sox", [
    "-n",
    "-r",
    "44100",
    "-c",
    "2",
    path,
    "synth",
    String(seconds),
    "sine",
    String(frequency),
    "vol",
    "0.5",
  ]);
  return path;
}

describe("the music engine, rendered offline", () => {
  const scope = driverScope();
  let page;
  before(async () => {
    page = await openDriver("serve", scope, { storage: startedBefore });
    await page.evaluate(async (url) => {
      await import(url);
    }, engineModule.url);
  });
  after(scope.end);

  // Tracks whose every sample tells the track and the position: `base` + seconds / 10. The
  // decode of the incoming track is held until the test lets it end, so "while it is still
  // being read" is a state, not a race.
  const renderWithHeldDecode = (scenario) =>
    page.evaluate(async (scenario) => {
      const { offlineRig } = window.musicTest;
      const rate = 48000;
      const positionTrack = (context, seconds, base) => {
        const buffer = context.createBuffer(1, Math.round(rate * seconds), rate);
        const data = buffer.getChannelData(0);
        for (let i = 0; i < data.length; i++) data[i] = base + i / rate / 10;
        return buffer;
      };
      let finishDecode;
      const rig = offlineRig({
        seconds: 3,
        channels: 1,
        loadBuffer: (context, url) =>
          url === "outgoing"
            ? Promise.resolve(positionTrack(context, 10, 0))
            : new Promise((done) => (finishDecode = () => done(positionTrack(context, 1, 0.5)))),
      });
      const player = rig.player;
      const trackOf = (id) => ({ ...window.musicTest.trackOf(id, id), bpm: 120 });
      player.volume = 1;
      player.vinylStartTime = 0;
      player.vinylStopTime = 0.8;
      if (scenario.transition) player.setTransitionMode("crossfade", 0.2);
      // The incoming track's entry is current: its end announces the one after it.
      player.setQueue(["incoming", "after"], 0);
      const advances = [];
      player.setEventHandlers({ onQueueAdvance: (id) => advances.push(id) });
      const seen = {};
      rig.at(0.1, () => player.load(trackOf("outgoing"), true));
      let loading;
      rig.at(1.1, () => void (loading = player.load(trackOf("incoming"), true)));
      rig.at(1.2, () => player[scenario.command]());
      rig.at(1.4, async () => {
        finishDecode();
        await loading;
      });
      // Frames run as the display would, so that an ended track would advance the queue.
      for (let t = 1.45; t < 2.9; t += 0.05) rig.at(t, () => rig.frame());
      rig.at(2.95, () => {
        seen.state = player.getState();
        seen.track = player.getTrack().id;
      });
      const [output] = await rig.render();
      const heard = (t) => +output[Math.round(t * rate)].toFixed(4);
      return { ...seen, advances, heard: [1.0, 1.6, 2.0, 2.8].map(heard) };
    }, scenario);

  it("plays nothing after a Stop while the next track is still read, crossfading or not", async () => {
    for (const transition of [false, true]) {
      const { heard, ...result } = await renderWithHeldDecode({ command: "stop", transition });
      const what = `transition ${transition}: ${JSON.stringify(heard)}`;
      assert.deepEqual(result, { state: "stopped", track: "outgoing", advances: [] }, what);
      // The outgoing track near 0.9 s (the render holds on whole blocks), then silence.
      assert.ok(Math.abs(heard[0] - 0.09) < 0.001, what);
      assert.deepEqual(heard.slice(1), [0, 0, 0], what);
    }
  });

  it("starts the crossfaded track from its beginning after a Pause during its read", async () => {
    const result = await renderWithHeldDecode({ command: "pause", transition: true });
    // Paused at 1.0 s of the outgoing track, braking when the read ends at 1.4 s: the 1 s track
    // then plays from 0:00 to its end at 2.4 s instead of from 1.0 s (which would end at once and
    // advance the queue past it).
    assert.equal(result.track, "incoming");
    assert.deepEqual(result.advances, ["after"]);
    assert.ok(Math.abs(result.heard[1] - 0.52) < 0.002, JSON.stringify(result));
    assert.ok(Math.abs(result.heard[2] - 0.56) < 0.002, JSON.stringify(result));
    assert.equal(result.heard[3], 0);
  });
});

// ---- the app, in serve mode and in the window ----------------------------------------------

/** The deck's and the stores' view of the music, from the stored documents. */
const musicState = (page) =>
  page.evaluate(() => {
    const stored = (key) => JSON.parse(localStorage.getItem(key) ?? "null")?.state;
    return {
      track: stored("zelvano-cues-v2")?.currentTrackId ?? null,
      playing: stored("zelvano-playlists-v2")?.isPlaying ?? false,
      queueIndex: stored("zelvano-playlists-v2")?.queueIndex,
    };
  });

const untilMusic = (page, wanted, what) =>
  eventually(async () => {
    const state = await musicState(page);
    return Object.entries(wanted).every(([key, value]) => state[key] === value);
  }, what);

/** The mixer bar's Stop All (its narrow-window text "Stop" is hidden). */
const stopAll = { role: "button", name: "Stop All" };

const deckButton = (name) => ({
  role: "button",
  name,
  exact: true,
  within: "[data-view=PlayerDeck]",
});

for (const carrier of carriers) {
  describe(`the show's controls in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    const scope = driverScope();
    let page;
    let host;
    let files;
    let folder;

    const baseSettings = {
      hasSeenWelcome: true,
      hasLoadedDefaultScene: true,
      vinylStartTime: 0,
      vinylStopTime: 0,
      musicVolume: 0.2,
    };

    /** The page again on these stored documents (settings laid over the base ones). */
    async function reloadWith({ settings = {}, queue = [], extra = {} }) {
      await page.evaluate(
        (documents) => {
          for (const [key, value] of Object.entries(documents)) localStorage.setItem(key, value);
        },
        {
          "zelvano-settings-v2": storedDocument({ ...baseSettings, ...settings }),
          "zelvano-playlists-v2": storedDocument({ queue, queueIndex: -1, isPlaying: false }),
          ...extra,
        },
      );
      await page.reload();
      await page.waitForTarget("[data-view=PlayerDeck]");
    }

    before(async () => {
      folder = makeTempDir();
      const dir = folder.dir;
      files = {
        short: tone(join(dir, "short.wav"), 2, 500),
        long: tone(join(dir, "long.wav"), 40, 600),
        other: tone(join(dir, "other.wav"), 40, 700),
        beat: soxClickTrack(join(dir, "beat.wav"), { bpm: 120, seconds: 20 }),
        cover: join(dir, "cover.png"),
      };
      execFileSync(
        "ffmpeg",
        ["-v", "error", "-f", "lavfi", "-i", "color=c=red:s=8x8"].concat([
          "-frames:v",
          "1",
          files.cover,
        ]),
      );
      // The cover's address as the other carrier stored it: a show moved between them.
      const coverArt =
        carrier === "window"
          ? `http://127.0.0.1:9/__asset/${encodeURIComponent(files.cover)}`
          : `asset://localhost/${encodeURIComponent(files.cover)}`;
      // The library has no track "gone": it was removed after the queue took it.
      const library = storedDocument({
        tracks: [
          libraryTrack("short", files.short, { bpm: 120 }),
          libraryTrack("long", files.long, { bpm: 120 }),
          libraryTrack("other", files.other, { bpm: 120 }),
          // No tempo yet: the deck learns it from the background detection.
          libraryTrack("beat", files.beat, { bpm: 0, coverArt }),
        ],
      });
      page = await openDriver(carrier, scope, {
        storage: {
          ...returningOperator(),
          "zelvano-settings-v2": storedDocument({ ...baseSettings, hasSeenWelcome: false }),
          "zelvano-library-v2": library,
        },
      });
      host = page.host;
      await page.waitForTarget("[data-view=PlayerDeck]");
    });
    after(async () => {
      await scope.end();
      folder?.remove();
    });

    it("switches the view with Ctrl behind the welcome card", async () => {
      await page.waitFor(() => document.body.textContent.includes("Enter Workspace"));
      await page.press("Control+2");
      await page.waitFor(() => document.querySelector('[data-view="PadBoard"]') !== null);
      // Pressed once nothing covers it any more (the splash fades out over the card).
      await page.click({ role: "button", name: "Enter Workspace" });
      await page.waitFor(() => !document.body.textContent.includes("Enter Workspace"));
    });

    it("opens the exit question on Cancel, so that Enter keeps the show running", async () => {
      await page.click('header button[aria-label="Close"]');
      await page.waitFor(() => !!document.querySelector('[role="dialog"]'));
      assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Cancel");
      await page.press("Enter");
      await page.waitFor(() => !document.querySelector('[role="dialog"]'));
      // Focus is still held inside a dialog that opens again.
      await page.click('header button[aria-label="Close"]');
      await page.waitFor(() => !!document.querySelector('[role="dialog"]'));
      await tabsStayInDialogThenEscape(page);
      assert.equal(host.child.exitCode, null);
    });

    it("stops for good on Stop All while a faded Next waits to load the next track", async () => {
      await reloadWith({ settings: { transitionMode: "fade" }, queue: ["long", "other"] });
      // From no entry, Next in fade mode loads the first one after the fade's delay.
      await page.click(deckButton("Next"));
      await untilMusic(page, { track: "long", playing: true }, "the first track playing");
      // Next fades, and would load "other" 1.9 s later; Stop All comes before that on any
      // machine when both are pressed in one go.
      const next = (await page.locate(deckButton("Next"))).selector;
      const stop = (await page.locate(stopAll)).selector;
      const stoppedAt = await page.evaluate(
        ([next, stop]) => {
          document.querySelector(next).click();
          document.querySelector(stop).click();
          return performance.now();
        },
        [next, stop],
      );
      await untilMusic(page, { playing: false }, "the music stopped");
      // Past the moment the faded Next would have loaded, on the page's own clock.
      await page.waitFor((since) => performance.now() > since + 3000, stoppedAt, "3 s to pass");
      assert.deepEqual(await musicState(page), { track: "long", playing: false, queueIndex: 1 });
      await page.waitForTarget(deckButton("Play (Space)"));
    });

    it("moves the queue past a track gone from the library when a transition is on", async () => {
      await reloadWith({
        settings: { transitionMode: "crossfade", transitionDuration: 1 },
        queue: ["short", "gone", "other"],
      });
      await page.click(deckButton("Next")); // "short", two seconds long
      await untilMusic(
        page,
        { track: "other", playing: true, queueIndex: 2 },
        "the entry after the gone one playing",
      );
      await page.click(stopAll);
      await untilMusic(page, { playing: false }, "the music stopped");
    });

    it("stores a detected tempo in the library and shows it with a cover stored by the other carrier", async () => {
      await reloadWith({ queue: ["beat"] });
      await page.click(deckButton("Next"));
      await untilMusic(page, { track: "beat", playing: true }, "the track playing");
      await page.waitFor(
        () => document.querySelector("[data-testid=deck-tempo]")?.textContent.startsWith("120 BPM"),
        null,
        "the detected tempo on the deck",
      );
      await page.waitFor(
        () =>
          JSON.parse(localStorage.getItem("zelvano-library-v2")).state.tracks.find(
            ({ id }) => id === "beat",
          ).bpm === 120,
        null,
        "the detected tempo stored in the library",
      );
      await page.waitFor(
        () => {
          const cover = document.querySelector("[data-testid=album-art] img");
          return cover?.complete && cover.naturalWidth === 8;
        },
        null,
        "the cover picture loaded",
      );
      await page.click(stopAll);
      await untilMusic(page, { playing: false }, "the music stopped");
    });

    it("closes the pad editor on Escape and leaves the music playing", async () => {
      const bindings = [
        { id: "stop", action: "stop", key: "Escape", label: "Stop" },
        { id: "scene_s1", action: "scene_s1", key: "q" },
      ];
      await reloadWith({
        queue: ["long"],
        extra: {
          "zelvano-shortcuts-v2": storedDocument({ bindings }),
          "zelvano-pads-v3": storedDocument({
            banks: [bankOf({ 0: { dataUrl: files.long, mode: "loop" } }), bankOf()],
            bankMeta: {},
            activeBank: 0,
          }),
        },
      });
      await page.press("Control+2");
      await page.waitForTarget('[data-view="PadBoard"]');
      await page.click(deckButton("Next"));
      await untilMusic(page, { track: "long", playing: true }, "the music playing");
      await page.click(padCell(0), { button: "right" });
      await page.click({ role: "menuitem", name: "Edit Pad" });
      await page.waitForTarget({ role: "dialog", name: "Pad editor" });
      await page.press("Escape");
      await page.waitForTarget({ role: "dialog", name: "Pad editor" }, { gone: true });
      assert.deepEqual(await musicState(page), { track: "long", playing: true, queueIndex: 0 });
      await page.click(stopAll);
      await untilMusic(page, { playing: false }, "the music stopped");
    });

    it("silences a looping pad that a scene key replaces with an empty slot", async () => {
      // The scene of one bank of empty pads, bound to "q" in the last test's documents.
      const scene = {
        id: "s1",
        name: "Quiet",
        description: "",
        icon: "✨",
        color: "#3B82F6",
        category: "",
        pads: bankOf(),
        bankMeta: {},
        tracks: [],
        shortcuts: {},
        createdAt: 0,
      };
      await reloadWith({
        extra: { "zelvano-scenes-v2": storedDocument({ scenes: [scene], activeSceneId: null }) },
      });
      await page.press("Control+2");
      await page.waitForTarget('[data-view="PadBoard"]');
      await page.click(padCell(0));
      await untilSounding(page, 0);
      await page.press("q");
      await eventually(
        async () => (await storedPads(page)).banks[0][0].source.kind === "empty",
        "the scene's empty pad in slot 0",
      );
      await untilSounding(page, 0, false);
    });

    it("fills only the bank a drop started in when the bank changes during the copies", async () => {
      const loaded = Object.fromEntries(
        Array.from({ length: 16 }, (_, slot) => [
          slot,
          { dataUrl: files.short, label: `B${slot}` },
        ]),
      );
      await reloadWith({
        extra: {
          "zelvano-pads-v3": storedDocument({
            banks: [bankOf(), bankOf(loaded)],
            bankMeta: {},
            activeBank: 0,
          }),
        },
      });
      await page.press("Control+2");
      await page.waitForTarget('[data-view="PadBoard"]');
      // The operator's arrow key once the first file is on its pad: the others still copy.
      await page.evaluate(() => {
        const board = document.querySelector('[data-view="PadBoard"]');
        const watcher = new MutationObserver(() => {
          const cell = board.querySelector('[data-pad-slot="0"]');
          if (!cell?.textContent.includes("first")) return;
          watcher.disconnect();
          window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
        });
        watcher.observe(board, { subtree: true, childList: true, characterData: true });
      });
      const wav = floatWav([new Array(800).fill(0.1)], 8000).toString("base64");
      await dropFiles(
        page,
        '[data-view="PadBoard"] .grid',
        ["first", "second", "third"].map((name) => ({
          name: `${name}.wav`,
          base64: wav,
          type: "audio/wav",
        })),
      );
      await eventually(
        async () => (await storedPads(page)).banks[0][2].label === "third",
        "the third file on its pad",
      );
      const { banks, activeBank } = await storedPads(page);
      assert.equal(activeBank, 1);
      assert.deepEqual(
        banks[0].slice(0, 4).map((pad) => pad.label),
        ["first", "second", "third", "Pad 04"],
      );
      assert.deepEqual(
        banks[1].map((pad) => pad.label),
        Array.from({ length: 16 }, (_, slot) => `B${slot}`),
      );
    });
  });
}
