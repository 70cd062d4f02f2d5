// The desktop window left alone on the pads board with nothing playing, on a private Xvfb
// desktop: prints the CPU the host, the web and the network process use over 20 s, and how
// many animation frames the page asked for meanwhile (an idle page should ask for none).
// Run: node bench/idle/run.mjs (IDLE_SECONDS sets the measured span, 20 by default).

/* global document, window */

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { countFrames } from "../../tests/helpers/frameCount.mjs";
import { liveShowStorage } from "../../tests/helpers/liveShow.mjs";
import { openDriver, stopDesktop } from "../../tests/helpers/pageDriver.mjs";
import { cpuSeconds, windowProcesses } from "../../tests/helpers/processMemory.mjs";

const seconds = Number(process.env.IDLE_SECONDS ?? 20);
/**
 * Start-up work (decoding the pads, the first paints) ends, and the page suspends its silent
 * audio context (after 10 s with nothing sounding), before the span is measured.
 */
const settleMs = 15_000;
const targetPercent = 3;

const sleep = (ms) => new Promise((later) => setTimeout(later, ms));

const splashFaded = () =>
  document.querySelector("[data-splash]")?.getAttribute("aria-hidden") === "true";

async function main() {
  const dir = mkdtempSync(join(tmpdir(), "zelvano-idle-"));
  const cleanups = [];
  const scope = { after: (step) => cleanups.push(step) };
  try {
    const page = await openDriver("window", scope, { storage: liveShowStorage(dir) });
    await page.waitForTarget('[data-view="PadBoard"]');
    await page.waitFor(splashFaded, null, "the splash to fade");
    await sleep(settleMs);

    const roles = windowProcesses(page.host.child.pid);
    for (const role of ["host", "web", "network"]) {
      if (!roles[role]) throw new Error(`no ${role} process under the host`);
    }
    const names = Object.keys(roles);
    await page.evaluate(countFrames);
    const started = Date.now();
    const cpuAtStart = Object.fromEntries(names.map((role) => [role, cpuSeconds(roles[role])]));
    await sleep(seconds * 1000);
    const elapsed = (Date.now() - started) / 1000;
    const used = Object.fromEntries(
      names.map((role) => [role, ((cpuSeconds(roles[role]) - cpuAtStart[role]) / elapsed) * 100]),
    );
    const frames = await page.evaluate(() => window.framesAsked);

    console.log(`idle on the pads board for ${elapsed.toFixed(1)} s, nothing playing`);
    console.log("process   CPU % of a core");
    for (const role of names) console.log(`${role.padEnd(8)} ${used[role].toFixed(1).padStart(8)}`);
    const together = used.host + used.web;
    const verdict = together < targetPercent ? "ok" : "OVER";
    console.log(
      `host and web process together: ${together.toFixed(1)} % of a core` +
        ` (target < ${targetPercent}) ${verdict}`,
    );
    console.log(`animation frames the page asked for: ${frames}`);
  } finally {
    for (const step of cleanups.reverse()) await step();
    await stopDesktop();
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
