// The deck's instruments in the real app, in serve mode and in the window with the same
// checks: tracks made with sox, read through the host and loaded through the queue's Next key;
// the overview's bars, press and right-click; the hot-cue key assign; the master meter's
// channels; the album art's cover (read by the host from the file's tags) and placeholder.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { eventually, invokeInPage, makeTempDir } from "../helpers/host.mjs";
import { masterMeterLit } from "../helpers/masterMeter.mjs";
import { carriers, driverScope, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { libraryTrack } from "../helpers/taggedAudio.mjs";

after(stopDesktop);

const settings = {
  hasSeenWelcome: true,
  hasLoadedDefaultScene: true,
  quantizeEnabled: false,
  vinylStartTime: 0,
  vinylStopTime: 0,
};
const storage = {
  "zelvano-cleaned-v2": "true",
  "zelvano-settings-v2": JSON.stringify({ state: settings, version: 0 }),
};

const sox = (path, ...args) => {
  execFileSync("sox", ["-n", "-r", "44100", "-c", "2", path, ...args]);
  return path;
};

let page;

/** Loads the next queue entry, as the operator's Next key does, and waits for its bars. */
async function next(trackId) {
  await page.press("n");
  // The window decodes slowly on a busy machine: this wait gives up only far beyond that.
  const giveUp = Date.now() + 90_000;
  await (async () => {
    while (!(await stored("zelvano-cues-v2").then((cues) => cues?.currentTrackId === trackId))) {
      if (Date.now() > giveUp) throw new Error(`gave up waiting for track ${trackId} on the deck`);
      await new Promise((later) => setTimeout(later, 100));
    }
  })().catch(async (error) => {
    // What the page shows instead says which step stopped: the queue's move or the load.
    const seen = {
      deck: (await stored("zelvano-cues-v2"))?.currentTrackId,
      queueIndex: (await stored("zelvano-playlists-v2"))?.queueIndex,
      alerts: await page.evaluate(() =>
        [...document.querySelectorAll('[role="alert"], [role="status"]')].map((e) => e.textContent),
      ),
    };
    throw new Error(`${error.message}: ${JSON.stringify(seen)}`);
  });
}

const stored = (key) =>
  page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state, key);
const isPlaying = async () => (await stored("zelvano-playlists-v2")).isPlaying;

/**
 * The overview's pixels: the canvas size and one row's opaque columns, with the page's clock
 * when they were read.
 */
function overviewRow(y) {
  return page.evaluate((row) => {
    const canvas = document.querySelector("[data-testid=overview-waveform] canvas");
    const data = canvas.getContext("2d").getImageData(0, row, canvas.width, 1).data;
    const opaque = [];
    const light = [];
    for (let x = 0; x < canvas.width; x++) {
      const [r, g, b, a] = data.slice(x * 4, x * 4 + 4);
      opaque.push(a > 200);
      light.push(a > 200 && r > 220 && g > 220 && b > 220);
    }
    return { width: canvas.width, height: canvas.height, opaque, light, now: performance.now() };
  }, y);
}

/**
 * The play head's share of the overview's width, from its light triangle at the top, and the
 * page's clock when it was read.
 */
async function headAt() {
  const { width, light, now } = await overviewRow(2);
  const xs = light.flatMap((on, x) => (on ? [x] : []));
  assert.ok(xs.length > 0, "the play head is drawn");
  return { share: (xs.reduce((sum, x) => sum + x, 0) / xs.length + 0.5) / width, now };
}

const headShare = async () => (await headAt()).share;

/** What the deck's play button shows: "Pause (Space)" while the music plays. */
const deckButtonShows = (label) =>
  page.waitFor(
    (wanted) =>
      document.querySelector(`[data-view=PlayerDeck] button[aria-label="${wanted}"]`) !== null,
    label,
    `the deck's ${label} button`,
  );

const slot = (n) => ({ role: "button", name: `Hot cue ${n}`, exact: true });
const overview = "[data-testid=overview-waveform]";
const albumArt = "[data-testid=album-art]";

/** The tracks of these checks, made in `dir`, with the cover the host reads from the tagged one. */
async function makeTracks(page, dir) {
  const half = sox(
    join(dir, "half.wav"),
    "synth",
    "15",
    "sine",
    "0",
    "vol",
    "0",
    ":",
    "synth",
    "15",
    "square",
    "110",
    "vol",
    "0.5",
  );
  const left = sox(
    join(dir, "left.wav"),
    "synth",
    "30",
    "sine",
    "440",
    "vol",
    "0.5",
    "remix",
    "1",
    "0",
  );
  const tagged = join(dir, "tagged.flac");
  sox(tagged, "synth", "30", "sine", "330", "vol", "0.3");
  const cover = join(dir, "cover.png");
  execFileSync("ffmpeg", [
    "-loglevel",
    "error",
    "-f",
    "lavfi",
    "-i",
    "color=c=red:s=16x16",
    "-frames:v",
    "1",
    cover,
  ]);
  execFileSync("metaflac", [`--import-picture-from=${cover}`, tagged]);

  await page.waitForTarget("nav");
  const reply = await invokeInPage(page, "get_audio_metadata", { path: tagged });
  const coverArt = JSON.parse(reply.text).cover_art;
  assert.match(coverArt, /^data:image\/png;base64,/);

  const documents = {
    "zelvano-library-v2": {
      tracks: [
        libraryTrack("half", half),
        libraryTrack("left", left),
        libraryTrack("tagged", tagged, { coverArt }),
      ],
    },
    "zelvano-playlists-v2": { queue: ["lead-in", "half", "left", "tagged"], queueIndex: 0 },
  };
  await page.evaluate((entries) => {
    for (const [key, state] of Object.entries(entries)) {
      localStorage.setItem(key, JSON.stringify({ state, version: 0 }));
    }
  }, documents);
  await page.reload();
  await page.waitForTarget(overview);
}

for (const carrier of carriers) {
  describe(`deck views in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    const scope = driverScope();
    const files = makeTempDir("zelvano-deck-");
    before(async () => {
      page = await openDriver(carrier, scope, { storage });
      await makeTracks(page, files.dir);
    });
    after(async () => {
      await scope.end();
      files.remove();
    });

    it("draws bars only where the track sounds, fills in its duration, and shows the placeholder art", async () => {
      await next("half");
      await page.press(" "); // pause near the start, out of the way of the bars
      await eventually(async () => (await isPlaying()) === false, "the pause");
      await eventually(async () => {
        const { opaque } = await overviewRow(Math.floor(54 / 2) - 5);
        return opaque.some(Boolean);
      }, "the overview's bars");
      // A bar reaches above or below the centre line in every column of the square wave.
      const above = await overviewRow(Math.floor(54 / 2) - 3);
      const below = await overviewRow(Math.floor(54 / 2) + 3);
      const { width } = above;
      const opaque = above.opaque.map((on, x) => on || below.opaque[x]);
      // The play head's line is no bar; a slow page may have paused it past the first tenth.
      const head = Math.floor((await headShare()) * width);
      const share = (from, to) => {
        const part = opaque
          .slice(Math.floor(from * width), Math.floor(to * width))
          .filter((_, k) => Math.abs(Math.floor(from * width) + k - head) > 2);
        return part.filter(Boolean).length / part.length;
      };
      assert.equal(share(0.1, 0.48), 0, "silence draws no bars");
      assert.equal(share(0.52, 0.98), 1, "the square wave draws a bar in every column");

      const library = await stored("zelvano-library-v2");
      assert.equal(library.tracks.find((t) => t.id === "half").durationSec, 30);

      assert.equal(await page.count(`${albumArt} img`), 0);
      const preset = Number(await page.attribute(albumArt, "data-preset"));
      assert.ok(preset >= 0 && preset < 8);
      const painted = await page.evaluate(
        (selector) =>
          document.querySelector(selector).getContext("2d").getImageData(2, 2, 1, 1).data[3],
        `${albumArt} canvas`,
      );
      assert.equal(painted, 255);
    });

    it("a press and release at 75 % seeks there and playing goes on", async () => {
      await page.press(" ");
      await deckButtonShows("Pause (Space)");
      const { box } = await page.locate(overview);
      const pressedAt = await page.evaluate(() => performance.now());
      await page.mouseDown(overview, { at: [0.75, 0.5] });
      await page.mouseUp();
      // The hover line out of the way.
      await page.pointerPath([{ x: box.x + box.width * 0.75, y: box.y - 60 }]);
      // The 30 s track moves the head a thirtieth a second: where it may be is 75 % plus the
      // page's time since the press, and a little for the head's width.
      const furthest = (now) => 0.75 + (now - pressedAt) / 30_000 + 0.02;
      const first = await eventually(async () => {
        const head = await headAt();
        return head.share > 0.7 ? head : null;
      }, "the play head at 75 %");
      assert.ok(first.share < furthest(first.now), `play head at ${JSON.stringify(first)}`);
      const later = await eventually(async () => {
        const head = await headAt();
        return head.share > first.share + 0.01 ? head : null;
      }, "the play head moving on");
      assert.ok(later.share < furthest(later.now), `play head at ${JSON.stringify(later)}`);
      assert.equal(await isPlaying(), true);
      await deckButtonShows("Pause (Space)");
      // Paused before the short track ends, so the next check finds it on the deck.
      await page.press(" ");
      await deckButtonShows("Play (Space)");
    });

    it("a right-click adds a cue where it points and leaves the play position alone", async () => {
      await deckButtonShows("Play (Space)");
      // At rest: drawn in one place for a second (the window may paint only a few frames in it).
      let last = -1;
      let since = Date.now();
      const before = await eventually(async () => {
        const at = await headShare();
        if (at !== last) [last, since] = [at, Date.now()];
        return Date.now() - since > 1000 ? at : null;
      }, "the play head at rest");
      const { box } = await page.locate(overview);
      await page.click(overview, { button: "right", at: [0.25, 0.5] });
      await page.pointerPath([{ x: box.x + box.width * 0.25, y: box.y - 60 }]);
      const cues = await eventually(
        async () => (await stored("zelvano-cues-v2")).cuesByTrack.half,
        "the new cue",
      );
      assert.equal(cues.length, 1);
      assert.equal(cues[0].name, "Cue 1");
      assert.equal(cues[0].color, "#3B82F6");
      assert.ok(Math.abs(cues[0].time - 7.5) < 0.15, `cue at ${cues[0].time}`);
      assert.ok(Math.abs((await headShare()) - before) < 0.003, "the play head stayed");
      assert.equal(await isPlaying(), false);
    });

    it("key assign names the action a key leaves, ends on Escape, and Escape still stops", async () => {
      // Back to the cue at 7.5 s, so the track plays on through the checks below.
      await page.click(slot(1));
      await page.press(" ");
      await eventually(isPlaying, "playing again");
      await page.click(slot(1), { modifiers: ["Shift"] });
      assert.equal(await page.text(slot(1)), "KEY");
      await page.press("s");
      assert.equal(await page.text(slot(1)), "S");
      assert.equal(
        await page.text({ role: "status", within: "[data-testid=hotcue-strip]" }),
        '"shuffle_toggle" was unbound (replaced by this key).',
      );
      assert.equal(await stored("zelvano-cues-v2").then((c) => c.currentTrackId), "half");

      await page.click(slot(1), { modifiers: ["Shift"] });
      assert.equal(await page.text(slot(1)), "KEY");
      await page.press("Escape");
      assert.equal(await page.text(slot(1)), "S");
      assert.equal(await isPlaying(), true, "the Escape that ended key assign stopped nothing");
      const bindings = (await stored("zelvano-shortcuts-v2")).bindings;
      assert.equal(bindings.find((b) => b.action === "stop").key, "Escape");

      await page.press("Escape");
      await eventually(async () => (await isPlaying()) === false, "the stop key stopping");

      // Deleting the cue takes its key binding with it.
      await page.click(slot(1), { button: "right" });
      assert.equal(await page.text(slot(1)), "+");
      const after = (await stored("zelvano-shortcuts-v2")).bindings;
      assert.equal(after.filter((b) => b.action.startsWith("cue_")).length, 0);
    });

    it("a left-only signal lights only the L bar", async () => {
      await next("left");
      await eventually(isPlaying, "the left-only track playing");
      const litRows = (label) => page.evaluate(masterMeterLit, label);
      // The last track's peak mark on R holds two thirds of a second, then falls for about one
      // more, at any frame rate. The window paints the app a few frames a second on this
      // desktop (software drawing), so the wait allows far longer; L stays lit meanwhile.
      const deadline = Date.now() + 90_000;
      for (;;) {
        const rows = [await litRows("L"), await litRows("R")];
        if (rows[0] > 0 && rows[1] === 0) break;
        assert.ok(Date.now() < deadline, `L lit and R dark: lit ${rows}`);
        await new Promise((later) => setTimeout(later, 100));
      }
      // Two more frames drawn: R stays dark beside a lit L.
      await page.frames(2);
      assert.ok((await litRows("L")) > 0);
      assert.equal(await litRows("R"), 0);
    });

    it("shows the cover of a tagged track", async () => {
      await next("tagged");
      const image = `${albumArt} img`;
      await page.waitForTarget(image);
      assert.match(await page.attribute(image, "src"), /^data:image\/png;base64,/);
      assert.equal(
        await page.waitFor(
          (selector) =>
            document.querySelector(selector)?.complete &&
            document.querySelector(selector).naturalWidth,
          image,
          "the cover drawn",
        ),
        16,
      );
    });
  });
}
