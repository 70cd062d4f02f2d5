// A show run for a while in the real host, in serve mode and in the window: hundreds of pad key
// presses across pads of every playing mode leave the page's memory where it was, and a file
// that is no audio at all is refused on a pad with a message instead of loading as a silent pad.
// The window's web process starts with the settings that make it give dropped memory back.

import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { makeTempDir } from "../helpers/host.mjs";
import { liveShowStorage, showPadKeys } from "../helpers/liveShow.mjs";
import { dropFiles, padCell, storedPads, untilSounding } from "../helpers/padBoard.mjs";
import { carriers, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { residentBytes, windowProcesses } from "../helpers/processMemory.mjs";
import { userMediaEntries } from "../helpers/scenePage.mjs";

after(stopDesktop);

const MB = 1024 ** 2;
/**
 * Presses before the first reading: every clip decoded, every voice chain made, and the window's
 * allocator holding what it keeps through a run of presses.
 */
const WARM_UP_PRESSES = 150;
/** The window's readings swing by up to about 200 MB, so it presses longer for a leak to stand out. */
const MEASURED_PRESSES = { serve: 240, window: 600 };
/**
 * What the readings may differ by. Chromium's script heap is read after a forced collection,
 * so it is near exact. The window's engine collects on no request, only when enough is
 * allocated: its resident memory is read after short-lived buffers have brought a collection
 * on, so the bound is on what the presses keep alive, not on their garbage (a few hundred KB
 * a press on the pads view) still waiting for a collection. It moves by up to about 200 MB as
 * its allocator pleases, and holds what is left of those buffers (over a GB at times).
 */
const allowedGrowth = { serve: 16 * MB, window: 256 * MB };
/** Short-lived buffers that make the window's engine collect. */
const COLLECTION_PRESSURE = { buffers: 64, bytes: 16 * MB };
const COLLECTION_ROUNDS = 3;

const playing = () =>
  JSON.parse(localStorage.getItem("zelvano-playlists-v2") ?? "null")?.state?.isPlaying === true;

/** Decoding the ten-minute track takes the window over a minute on a loaded machine. */
const PLAYING_WAITS = 4;

/** What a stalled start shows: the stored queue, open dialogs and notices, the focused element. */
const pageState = (page) =>
  page.evaluate(() =>
    JSON.stringify({
      queue: JSON.parse(localStorage.getItem("zelvano-playlists-v2") ?? "null")?.state,
      dialogs: [
        ...document.querySelectorAll("[role=dialog], [role=alertdialog], [role=status]"),
      ].map((dialog) => dialog.textContent),
      focus: document.activeElement?.outerHTML.slice(0, 120),
    }),
  );

async function untilPlaying(page) {
  for (let wait = 1; ; wait++) {
    try {
      return await page.waitFor(playing, null, "the music playing");
    } catch (error) {
      if (wait === PLAYING_WAITS) {
        throw new Error(`${error.message}; the page then showed ${await pageState(page)}`, {
          cause: error,
        });
      }
    }
  }
}

/**
 * The memory a leak in the page shows in: Chromium's script heap after a collection; the web
 * process's resident memory in the window, whose engine reports no heap to the page and
 * collects on no request, only when enough is allocated.
 */
async function pageMemory(page) {
  if (page.carrier === "window") {
    // Each round leaves a different share of its buffers unreturned; the lowest reading is the
    // nearest to what is alive.
    let lowest = Infinity;
    for (let round = 0; round < COLLECTION_ROUNDS; round++) {
      await page.evaluate(({ buffers, bytes }) => {
        let touched = 0;
        for (let i = 0; i < buffers; i++) touched += new Uint8Array(bytes).fill(1)[bytes - 1];
        return touched;
      }, COLLECTION_PRESSURE);
      await page.frames(10);
      lowest = Math.min(lowest, residentBytes(windowProcesses(page.host.child.pid).web));
    }
    return lowest;
  }
  const session =
    page.devtools ?? (page.devtools = await page.page.context().newCDPSession(page.page));
  await session.send("HeapProfiler.collectGarbage");
  return page.evaluate(() => performance.memory.usedJSHeapSize);
}

/** Presses the show's pad keys in turn, each once the page has taken the one before. */
async function pressPads(page, count, from = 0) {
  for (let i = from; i < from + count; i++) await page.press(showPadKeys[i % showPadKeys.length]);
}

/** Random bytes under an audio file's name, as a broken download would leave them. */
const corruptClip = (name) => ({
  name,
  base64: randomBytes(48 * 1024).toString("base64"),
  type: "audio/mpeg",
});

/**
 * What the host hands the window's web process so that memory the page drops is given back: few
 * allocator arenas, and a script heap that is collected once it has grown by a quarter.
 */
const WEB_PROCESS_MEMORY_SETTINGS = {
  MALLOC_ARENA_MAX: "2",
  JSC_heapGrowthMaxIncrease: "0.25",
  JSC_smallHeapGrowthFactor: "1.25",
  JSC_mediumHeapGrowthFactor: "1.25",
};

/** The environment a process was started with. */
function environmentOf(pid) {
  const entries = readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").filter(Boolean);
  return Object.fromEntries(entries.map((entry) => entry.split(/=(.*)/s, 2)));
}

describe("in the window", () => {
  it("starts the web process with the settings that give dropped memory back", async (t) => {
    const page = await openDriver("window", t);
    await page.waitForTarget('[data-view="PadBoard"]');
    const environment = environmentOf(windowProcesses(page.host.child.pid).web);
    for (const [name, value] of Object.entries(WEB_PROCESS_MEMORY_SETTINGS)) {
      assert.equal(environment[name], value, name);
    }
  });
});

for (const carrier of carriers) {
  describe(carrier === "window" ? "in the window" : "in serve mode", () => {
    it("keeps the page's memory flat through hundreds of pad presses with music playing", async (t) => {
      const folder = makeTempDir();
      t.after(folder.remove);
      // One track long enough for the slowest run of the presses, its tempo known: no track
      // loads and no analysis runs while they are measured, so what is measured is theirs.
      const storage = liveShowStorage(folder.dir, { tracks: 1, trackSeconds: 600, bpm: 120 });
      const page = await openDriver(carrier, t, { storage });
      await page.waitForTarget('[data-view="PadBoard"]');
      await page.press("n");
      await untilPlaying(page);

      await pressPads(page, WARM_UP_PRESSES);
      const before = await pageMemory(page);
      await pressPads(page, MEASURED_PRESSES[carrier], WARM_UP_PRESSES);
      const after = await pageMemory(page);

      const growth = after - before;
      t.diagnostic(`${(before / MB).toFixed(1)} MB before, ${(after / MB).toFixed(1)} MB after`);
      assert.ok(
        growth < allowedGrowth[carrier],
        `grew ${(growth / MB).toFixed(1)} MB over ${MEASURED_PRESSES[carrier]} presses` +
          ` (from ${(before / MB).toFixed(1)} MB)`,
      );
      assert.equal(await page.evaluate(playing), true, "the music plays on");
    });

    it("refuses a file that is no audio with a message, and still loads the good one beside it", async (t) => {
      const folder = makeTempDir();
      t.after(folder.remove);
      const storage = liveShowStorage(folder.dir);
      const page = await openDriver(carrier, t, { storage });
      await page.waitForTarget('[data-view="PadBoard"]');
      const good = readFileSync(join(folder.dir, "pad4.wav")).toString("base64");

      await dropFiles(page, padCell(8), [
        corruptClip("Broken Download.mp3"),
        { name: "Fine.wav", base64: good, type: "audio/wav" },
      ]);
      const notice = { role: "dialog", name: "Not a playable audio file" };
      await page.waitForTarget({
        text: "Broken Download.mp3 could not be decoded and was not loaded.",
        within: notice,
      });
      await page.click({ role: "button", name: "OK", within: notice });

      const pads = (await storedPads(page)).banks[0];
      assert.equal(pads[8].source.kind, "empty", "the broken file's slot stays empty");
      assert.equal(pads[9].label, "Fine", "the next file takes the next slot");
      // Only the good file was copied into the app data folder.
      assert.equal(userMediaEntries(page.host).length, 1);
      // The good file's pad plays.
      await page.click({ role: "button", name: "Save & Close" });
      await page.waitForTarget({ role: "dialog", name: "Pad editor" }, { gone: true });
      await page.click(padCell(9));
      await untilSounding(page, 9);
    });
  });
}
