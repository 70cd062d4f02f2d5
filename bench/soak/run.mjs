// A long show in the desktop window on a private Xvfb desktop: music from a queue, a pad key
// every 0.5 s across pads of several modes, the views switched now and then. Prints, for the
// host, the web and the network process, resident memory at the start and the end, its growth
// per hour after the first two minutes (a straight-line fit), the CPU each one used and the
// page's frame rate.
// Run: node bench/soak/run.mjs (SOAK_MINUTES sets the show's length, 20 by default: the page's
// decoded-track cache fills over the first few tracks and the script heap then swings between
// collections for a few minutes, which a shorter fit reads as growth).

/* global window */

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { liveShowStorage, showPadKeys } from "../../tests/helpers/liveShow.mjs";
import { countDrawnFrames } from "../../tests/helpers/frameCount.mjs";
import { openDriver, stopDesktop } from "../../tests/helpers/pageDriver.mjs";
import { cpuSeconds, residentBytes, windowProcesses } from "../../tests/helpers/processMemory.mjs";

const minutes = Number(process.env.SOAK_MINUTES ?? 20);
const pressEveryMs = 500;
const sampleEveryMs = 10_000;
const viewEveryMs = 120_000;
const warmUpMs = 120_000;
const growthTargetMbPerHour = 50;
const cpuTargetPercent = 60;
const views = ["Music", "Scenes", "Pads"];

const MB = 1024 ** 2;
const sleep = (ms) => new Promise((later) => setTimeout(later, ms));

/** Slope of the least-squares line through the points, in y per x. */
function slope(points) {
  const n = points.length;
  if (n < 2) return NaN;
  const mx = points.reduce((sum, [x]) => sum + x, 0) / n;
  const my = points.reduce((sum, [, y]) => sum + y, 0) / n;
  let numerator = 0;
  let denominator = 0;
  for (const [x, y] of points) {
    numerator += (x - mx) * (y - my);
    denominator += (x - mx) ** 2;
  }
  return denominator === 0 ? NaN : numerator / denominator;
}

const playing = () =>
  JSON.parse(localStorage.getItem("zelvano-playlists-v2") ?? "null")?.state?.isPlaying === true;

async function main() {
  const dir = mkdtempSync(join(tmpdir(), "zelvano-soak-"));
  const cleanups = [];
  const scope = { after: (step) => cleanups.push(step) };
  try {
    // More tracks than the page keeps decoded, and enough for the whole show without repeats.
    const tracks = Math.ceil(minutes / 2) + 1;
    const storage = liveShowStorage(dir, { tracks, trackSeconds: 120 });
    const page = await openDriver("window", scope, { storage });
    await page.waitForTarget('[data-view="PadBoard"]');
    await page.press("n");
    await page.waitFor(playing, null, "the music playing");

    const roles = windowProcesses(page.host.child.pid);
    for (const role of ["host", "web", "network"]) {
      if (!roles[role]) throw new Error(`no ${role} process under the host`);
    }
    const names = Object.keys(roles);
    // The page's frame rate beside its CPU: the web process's main thread runs flat out during a
    // show, so a change that makes frames cheaper shows as more frames, not as less CPU. The
    // count asks for no frame the show would not draw: the deck's waveform moves every frame.
    await page.evaluate(countDrawnFrames);
    const started = Date.now();
    const cpuAtStart = Object.fromEntries(names.map((role) => [role, cpuSeconds(roles[role])]));
    const samples = [];
    const sample = () =>
      samples.push({
        at: Date.now() - started,
        bytes: Object.fromEntries(names.map((role) => [role, residentBytes(roles[role])])),
      });
    sample();

    const endAt = started + minutes * 60_000;
    let presses = 0;
    let nextSample = sampleEveryMs;
    let nextView = viewEveryMs;
    let view = 0;
    while (Date.now() < endAt) {
      const tickAt = Date.now();
      await page.press(showPadKeys[presses % showPadKeys.length]);
      presses++;
      const elapsed = Date.now() - started;
      if (elapsed >= nextView) {
        nextView += viewEveryMs;
        await page.click({ role: "button", name: views[view % views.length], exact: true });
        view++;
      }
      if (elapsed >= nextSample) {
        nextSample += sampleEveryMs;
        sample();
      }
      await sleep(Math.max(0, pressEveryMs - (Date.now() - tickAt)));
    }
    sample();
    const elapsedSeconds = (Date.now() - started) / 1000;
    const musicPlaying = await page.evaluate(playing);
    const framesPerSecond = await page.evaluate(
      () => (window.framesDrawn * 1000) / (performance.now() - window.framesSince),
    );

    // Too short a show for the two-minute warm-up fits after its first quarter.
    const fitFrom = Math.min(warmUpMs, (minutes * 60_000) / 4);
    const first = samples[0].bytes;
    const last = samples.at(-1).bytes;
    console.log(
      `show: ${(elapsedSeconds / 60).toFixed(1)} min, ${presses} pad presses, ${view} view` +
        ` changes, music ${musicPlaying ? "still playing" : "NOT playing"} at the end`,
    );
    console.log(`the page drew ${framesPerSecond.toFixed(1)} frames per second`);
    console.log(`growth fitted after ${(fitFrom / 60_000).toFixed(1)} min`);
    console.log("process   start MB    end MB   growth MB/h (target < 50)   CPU % of a core");
    let cpuWebAndHost = 0;
    for (const role of names) {
      const points = samples
        .filter(({ at }) => at >= fitFrom)
        .map(({ at, bytes }) => [at / 3_600_000, bytes[role] / MB]);
      const growth = slope(points);
      const cpu = ((cpuSeconds(roles[role]) - cpuAtStart[role]) / elapsedSeconds) * 100;
      if (role !== "network") cpuWebAndHost += cpu;
      const verdict = growth < growthTargetMbPerHour ? "ok" : "OVER";
      console.log(
        `${role.padEnd(8)} ${(first[role] / MB).toFixed(0).padStart(8)} ` +
          `${(last[role] / MB).toFixed(0).padStart(9)} ${growth.toFixed(1).padStart(13)} ${verdict.padStart(4)}` +
          `${cpu.toFixed(1).padStart(26)}`,
      );
    }
    // The curve itself: a sawtooth of collections reads apart from a steady climb only here.
    const byMinute = new Map();
    for (const { at, bytes } of samples) byMinute.set(Math.floor(at / 60_000), bytes.web);
    console.log(
      `web MB at each minute: ${[...byMinute.values()].map((bytes) => (bytes / MB).toFixed(0)).join(" ")}`,
    );
    const verdict = cpuWebAndHost < cpuTargetPercent ? "ok" : "OVER";
    console.log(
      `CPU of the web process and host together: ${cpuWebAndHost.toFixed(1)} % of a core` +
        ` (target < ${cpuTargetPercent}) ${verdict}`,
    );
  } finally {
    for (const step of cleanups.reverse()) await step();
    await stopDesktop();
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
