// The music library at scale, in headless Chromium against the real host: a folder of ALBUMS ×
// TRACKS short WAV tones (sox), every album with its own ~COVER_KB KB cover (ffmpeg), tagged in
// an ID3v2 chunk. Prints:
// - the folder import through the host's dialog (one scan of the whole folder): its time and
//   outcome, and the peak memory of host and page meanwhile (the host runs under an address-
//   space limit, HOST_LIMIT_GB, so an answer too large to build fails instead of exhausting
//   the machine);
// - when that import could not complete, the same tracks imported album by album (one scan per
//   album folder, as an operator importing album folders would), with the same figures;
// - the stored library document's size and the cover thumbnail files;
// - from a keystroke in the search field to the updated list painted, per keystroke (each of
//   them narrows or widens the rows in view, so each one's update is seen);
// - long tasks while the list scrolls from top to bottom (SCROLL_STEP px a frame, 200), and the
//   same for a queue of as many entries as the library has tracks;
// - the bytes written to local storage by a click on a library row (it changes no stored field);
// - the page's storage capacity, measured, and the track count at which the library fills it.
// Beside each keystroke and scroll, the page's main-thread CPU time from a Chromium trace (and
// what it went to: script, style, layout, paint): the long tasks and times above are wall
// times, which a loaded machine inflates with the time the page waits for a core.
// Targets: host under 200 MB and page under 400 MB during the import, keystroke to list painted
// under 16 ms at the median and 50 ms at the 95th percentile, no long task over 50 ms while
// scrolling, no bytes written by a row click.
// Run: make bench-library (ALBUMS, TRACKS, COVER_KB, HOST_LIMIT_GB change the fixture/limit).
// The fixture is built once per parameter set under /tmp.

/* global document, window, requestAnimationFrame, MutationObserver, MouseEvent */

import { chmodSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { chromium } from "playwright-core";
import {
  chromiumArgs,
  chromiumExecutable,
  hostBinary,
  makeTempDir,
  returningOperator,
  startHost,
} from "../../tests/helpers/host.mjs";
import { servePageModule } from "../../tests/helpers/pageModule.mjs";
import { libraryFixture } from "./fixture.mjs";
import { kindsText, startTrace, tasksBetween } from "./trace.mjs";

const albums = Number(process.env.ALBUMS ?? 1000);
const tracksPerAlbum = Number(process.env.TRACKS ?? 10);
const coverKB = Number(process.env.COVER_KB ?? 300);
const hostLimitGB = Number(process.env.HOST_LIMIT_GB ?? 4);
const total = albums * tracksPerAlbum;
const giveUpMs = 30 * 60_000;
/** Pixels per frame: a brisk wheel scroll, about 12,000 px/s at 60 frames a second. */
const scrollStep = Number(process.env.SCROLL_STEP ?? 200);

const mb = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MB`;

let started = Date.now();
const root = libraryFixture({ albums, tracksPerAlbum, coverKB });
console.log(
  `fixture: ${total} tracks in ${albums} album folders, covers ~${coverKB} KB (${root}; ` +
    `${((Date.now() - started) / 1000).toFixed(1)} s)`,
);
const music = join(root, "music");
const albumFolders = readdirSync(music)
  .sort()
  .map((name) => join(music, name));

// ---- processes and their peak memory ------------------------------------------------------

const procStatus = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/status`, "utf8");
  } catch {
    return "";
  }
};
const statusKB = (pid, field) =>
  Number(new RegExp(`^${field}:\\s+(\\d+)`, "m").exec(procStatus(pid))?.[1] ?? 0) * 1024;
/** Starts a new peak for the process (VmHWM back to the current size). */
const resetPeak = (pid) => {
  try {
    writeFileSync(`/proc/${pid}/clear_refs`, "5");
  } catch {
    // Not ours to reset: the peak then counts from the process start.
  }
};
const parentOf = (pid) => Number(/^PPid:\s+(\d+)/m.exec(procStatus(pid))?.[1] ?? 0);
const cmdline = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, "utf8");
  } catch {
    return "";
  }
};

/** Chromium's renderer processes descended from the browser process that uses `profile`. */
function rendererPids(profile) {
  const pids = readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map(Number);
  const browser = pids.find(
    (pid) => cmdline(pid).includes(profile) && !cmdline(pid).includes("--type="),
  );
  const descends = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 10; p = parentOf(p), hops++) {
      if (p === browser) return true;
    }
    return false;
  };
  return pids.filter((pid) => cmdline(pid).includes("--type=renderer") && descends(pid));
}

// ---- host and page -------------------------------------------------------------------------

const work = makeTempDir("zelvano-bench-library-");
const answers = join(work.dir, "answers.json");
writeFileSync(answers, JSON.stringify([music]));
// The host under an address-space limit: a reply too large to build fails in the host.
const limited = join(work.dir, "zelvano-limited.sh");
writeFileSync(
  limited,
  `#!/bin/sh\nexec prlimit --as=${Math.round(hostLimitGB * 2 ** 30)} -- "${hostBinary}" "$@"\n`,
);
chmodSync(limited, 0o755);

const host = await startHost({ args: ["--dialog-answers", answers], binary: limited });
const profile = makeTempDir("zelvano-bench-profile-");
const context = await chromium.launchPersistentContext(profile.dir, {
  executablePath: chromiumExecutable,
  args: chromiumArgs,
  viewport: { width: 1600, height: 1200 },
});
const importer = await servePageModule("ui/music/libraryImport.ts");

async function openApp(page) {
  await page.getByRole("button", { name: "Music", exact: true }).click();
  await page.waitForSelector("[data-view=MusicLibraryView]");
}

/** Runs `step` while the page's renderers and the host keep their peaks; gives the peaks. */
async function withPeaks(step) {
  const renderers = rendererPids(profile.dir);
  for (const pid of [host.child.pid, ...renderers]) resetPeak(pid);
  const started = performance.now();
  const outcome = await step();
  const seconds = (performance.now() - started) / 1000;
  const pagePeak = Math.max(0, ...renderers.map((pid) => statusKB(pid, "VmHWM")));
  return { outcome, seconds, hostPeak: statusKB(host.child.pid, "VmHWM"), pagePeak };
}

const printImport = (name, { outcome, seconds, hostPeak, pagePeak }) =>
  console.log(
    `${name}: ${outcome} in ${seconds.toFixed(1)} s; peak memory host ${mb(hostPeak)}, ` +
      `page ${mb(pagePeak)} (target: host under 200 MB, page under 400 MB)`,
  );

/** Scrolls the element `selector` from top to bottom in the page; long tasks and frames. */
function scrollThrough({ selector, scrollStep }) {
  return new Promise((resolve) => {
    const list = document.querySelector(selector);
    const longTasks = [];
    const observer = new PerformanceObserver((entries) => {
      for (const entry of entries.getEntries()) longTasks.push(entry.duration);
    });
    observer.observe({ type: "longtask" });
    let frames = 0;
    let worstFrame = 0;
    let last = performance.now();
    const step = () => {
      const now = performance.now();
      worstFrame = Math.max(worstFrame, now - last);
      last = now;
      frames++;
      if (list.scrollTop + list.clientHeight >= list.scrollHeight - 1) {
        setTimeout(() => {
          observer.disconnect();
          resolve({ frames, worstFrame, longTasks, height: list.scrollHeight });
        }, 200);
        return;
      }
      list.scrollTop += scrollStep;
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
}

/**
 * Scrolls `selector` through under a trace and prints the long tasks the page saw (wall time,
 * which a loaded machine inflates) beside the main thread's own CPU time from the trace.
 */
async function traceScroll(cdp, page, name, selector) {
  const trace = await startTrace(cdp);
  const scroll = await page.evaluate(scrollThrough, { selector, scrollStep });
  const tasks = await trace.stop();
  const all = tasksBetween(tasks, -Infinity, Infinity);
  console.log(
    `scrolling ${name}, ${scroll.height} px top to bottom, ${scrollStep} px a frame, in ` +
      `${scroll.frames} frames: ${scroll.longTasks.length} long tasks` +
      (scroll.longTasks.length ? `, longest ${Math.max(...scroll.longTasks).toFixed(0)} ms` : "") +
      `, worst frame ${scroll.worstFrame.toFixed(0)} ms (target: no long task over 50 ms); ` +
      `main thread CPU ${all.cpu.toFixed(0)} ms in all, ${(all.cpu / scroll.frames).toFixed(1)} ` +
      `ms a frame (${kindsText(all.kinds, scroll.frames)}), longest task ` +
      `${all.longestCpu.toFixed(1)} ms of CPU`,
  );
}

try {
  const storage = returningOperator();
  await context.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
    }
  }, storage);
  const page = context.pages()[0] ?? (await context.newPage());
  const cdp = await context.newCDPSession(page);
  await page.goto(host.url);
  await openApp(page);

  // ---- the whole folder in one scan, through the dialog ----
  const whole = await withPeaks(async () => {
    await page.getByRole("button", { name: "Folder", exact: true }).click();
    const result = await page.waitForFunction(
      () => {
        if (document.querySelectorAll("tbody tr[data-track-id]").length > 0) return "imported";
        const dialog = document.querySelector("[role=dialog]");
        return dialog ? `failed ("${dialog.textContent.slice(0, 160)}")` : null;
      },
      null,
      { timeout: giveUpMs, polling: 100 },
    );
    return result.jsonValue();
  });
  const count = await page.evaluate(
    () => JSON.parse(localStorage.getItem("zelvano-library-v2") ?? "null")?.state?.tracks?.length,
  );
  printImport(`whole-folder import (${total} tracks, one scan)`, {
    ...whole,
    outcome: `${whole.outcome}, ${count ?? 0} tracks stored`,
  });

  if (count !== total) {
    await page.keyboard.press("Escape");
    // ---- album by album: one scan per album folder ----
    const byAlbum = await withPeaks(() =>
      page.evaluate(
        async ({ url, folders }) => {
          const { importFolderPath } = await import(url);
          let added = 0;
          for (const folder of folders) {
            const outcome = await importFolderPath(folder);
            if (outcome.kind !== "done") return `stopped at ${folder}: ${JSON.stringify(outcome)}`;
            added += outcome.result.tracks.length;
          }
          return `${added} tracks imported`;
        },
        { url: importer.url, folders: albumFolders },
      ),
    );
    printImport(`album-by-album import (${albums} scans of ${tracksPerAlbum})`, byAlbum);
    await page.reload();
    await openApp(page);
  }

  const documentChars = await page.evaluate(
    () => localStorage.getItem("zelvano-library-v2")?.length ?? 0,
  );
  const covers = join(host.appDataDir, "covers");
  const coverFiles = readdirSync(covers);
  const coverBytes = coverFiles.reduce((sum, name) => sum + statSync(join(covers, name)).size, 0);
  console.log(
    `library document: ${mb(documentChars)} (target: under 4 MB); ${coverFiles.length} cover ` +
      `thumbnails, ${mb(coverBytes)} in all`,
  );

  // ---- keystrokes ----
  const search = page.getByPlaceholder("Search tracks, artists, albums…");
  // Rows come in the scan's order (the directory listing's), so the first row is whichever.
  const settled = () =>
    page.waitForFunction(() => document.querySelectorAll("tbody tr[data-track-id]").length > 0);
  await search.fill("Track ");
  await settled();
  await page.waitForTimeout(300);
  const keystrokes = [];
  const keys = ["5", "8", "9", "0", "Backspace", "Backspace", "Backspace", "Backspace"];
  const typing = await startTrace(cdp);
  for (const [n, key] of [...keys, ...keys, ...keys].entries()) {
    await page.evaluate((n) => {
      window.__keystroke = null;
      const list = document.querySelector("[data-library-list]");
      const input = document.querySelector("input[placeholder^='Search tracks']");
      const onKey = () => {
        const pressed = performance.now();
        performance.mark(`bench-key-${n}`);
        const observer = new MutationObserver(() => {
          observer.disconnect();
          // The frame that shows the change, then the paint it ends with.
          requestAnimationFrame(() =>
            setTimeout(() => {
              performance.mark(`bench-painted-${n}`);
              window.__keystroke = performance.now() - pressed;
            }, 0),
          );
        });
        observer.observe(list, { childList: true, subtree: true, characterData: true });
      };
      input.addEventListener("keydown", onKey, { capture: true, once: true });
    }, n);
    await page.keyboard.press(key);
    const handle = await page.waitForFunction(() => window.__keystroke, null, { polling: 5 });
    keystrokes.push(await handle.jsonValue());
    await page.waitForTimeout(100);
  }
  const typed = await typing.stop();
  const keystrokeWork = keystrokes.map((_, n) =>
    tasksBetween(typed, typed.marks.get(`bench-key-${n}`), typed.marks.get(`bench-painted-${n}`)),
  );
  const keystrokeKinds = {};
  for (const { kinds } of keystrokeWork) {
    for (const [kind, ms] of Object.entries(kinds)) {
      keystrokeKinds[kind] = (keystrokeKinds[kind] ?? 0) + ms;
    }
  }
  const spread = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const percentile = (share) =>
      sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
    return (
      `median ${percentile(0.5).toFixed(1)} ms, p95 ${percentile(0.95).toFixed(1)} ms, ` +
      `max ${sorted.at(-1).toFixed(1)} ms`
    );
  };
  console.log(
    `keystroke to list painted: ${spread(keystrokes)} over ${keystrokes.length} keystrokes ` +
      `(target: median under 16 ms, p95 under 50 ms); main thread CPU meanwhile: ` +
      `${spread(keystrokeWork.map((work) => work.cpu))} (on average ` +
      `${kindsText(keystrokeKinds, keystrokes.length)})`,
  );
  await search.fill("");
  await settled();
  await page.waitForTimeout(300);

  // ---- scrolling from top to bottom ----
  await traceScroll(cdp, page, "the library", "[data-library-list]");

  // ---- bytes written by a row click ----
  const written = await page.evaluate(async () => {
    let bytes = 0;
    const write = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      bytes += key.length + value.length;
      return write.call(this, key, value);
    };
    const rows = document.querySelectorAll("tbody tr[data-track-id] td[data-cell=artist]");
    for (const cell of [rows[2], rows[5], rows[9]]) {
      cell.dispatchEvent(new MouseEvent("click", { bubbles: true }));
      await new Promise((frame) => requestAnimationFrame(() => requestAnimationFrame(frame)));
    }
    Storage.prototype.setItem = write;
    return bytes / 3;
  });
  console.log(`bytes written to storage per row click: ${written.toFixed(0)} (target: 0)`);

  // ---- the stored library against the storage's capacity ----
  const capacity = await page.evaluate(() => {
    const used = Object.keys(localStorage).reduce(
      (sum, key) => sum + key.length + localStorage.getItem(key).length,
      0,
    );
    const probe = "zelvano-bench-capacity";
    let low = 0;
    let high = 64 * 2 ** 20;
    while (high - low > 4096) {
      const middle = Math.floor((low + high) / 2);
      try {
        localStorage.setItem(probe, "x".repeat(middle));
        low = middle;
      } catch {
        high = middle;
      }
      localStorage.removeItem(probe);
    }
    return { used, free: low, library: localStorage.getItem("zelvano-library-v2")?.length ?? 0 };
  });
  const perTrack = capacity.library / total;
  const fillsAt = Math.floor((capacity.free + capacity.library) / perTrack);
  console.log(
    `storage: ${mb(capacity.used + capacity.free)} characters in all, ${mb(capacity.used)} ` +
      `used; the library takes ${perTrack.toFixed(0)} characters a track and fills the ` +
      `storage at about ${fillsAt} tracks`,
  );

  // ---- a queue as long as the library ----
  await page.evaluate(() => {
    const document = JSON.parse(localStorage.getItem("zelvano-library-v2"));
    const playlists = JSON.parse(localStorage.getItem("zelvano-playlists-v2") ?? "null") ?? {
      state: {},
      version: 0,
    };
    playlists.state.queue = document.state.tracks.map((track) => track.id);
    playlists.state.queueIndex = 0;
    playlists.state.panelMode = "queue";
    localStorage.setItem("zelvano-playlists-v2", JSON.stringify(playlists));
  });
  await page.reload();
  await openApp(page);
  await page.waitForSelector("[data-queue-content] [data-row-id]");
  await traceScroll(cdp, page, `a queue of ${total} entries`, "[data-queue-content]");
} finally {
  await context.close();
  await importer.close();
  await host.stop();
  profile.remove();
  work.remove();
}
