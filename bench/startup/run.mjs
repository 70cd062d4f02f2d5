// Start-up as an operator meets it, side by side in one run: from process start to the window
// mapped, to the splash painted and to the page interactive (the welcome card's button there)
// in the desktop window on a private Xvfb desktop, and the same for serve mode in Chromium;
// then the first start's import of the built-in scene on both, and a no-op build when
// bench/startup/noop-build.sh exists. Every run starts on a fresh profile (a first start).
// Run: node bench/startup/run.mjs (ROUNDS in the environment changes the sample size).

/* global document */

import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { startDesktop, visibleWindows } from "../../tests/helpers/desktop.mjs";
import { launchHost, openPage, startHost } from "../../tests/helpers/host.mjs";
import { openDriver, stopDesktop } from "../../tests/helpers/pageDriver.mjs";

const rounds = Number(process.env.ROUNDS ?? 3);
const windowTitle = "Zelvano - Event Audio Controller";
const pollMs = 10;
const giveUpMs = 180_000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function until(check, what) {
  const deadline = Date.now() + giveUpMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await new Promise((later) => setTimeout(later, pollMs));
  }
}

const interactive = () => document.body.textContent.includes("Enter Workspace");
const imported = () =>
  JSON.parse(localStorage.getItem("zelvano-settings-v2") ?? "null")?.state
    ?.hasLoadedDefaultScene === true;

/** The window: mapped (visible to the X server), splash painted (more than one colour), ready. */
async function windowRound(desktop) {
  const started = Date.now();
  const host = launchHost({ window: true, env: desktop.env });
  try {
    const [id] = await until(async () => {
      const ids = await visibleWindows(desktop, windowTitle);
      return ids.length ? ids : null;
    }, "the window");
    const mapped = Date.now() - started;
    // The splash is the only many-coloured thing the first frame can hold; an empty window is
    // one flat colour.
    await until(async () => {
      const colours = await desktop.x("convert", [`x:${id}`, "-format", "%k", "info:"]);
      return Number(colours) > 16;
    }, "the splash");
    const painted = Date.now() - started;
    return { mapped, painted };
  } finally {
    await host.stop();
  }
}

/** The window again, driven: when the page is interactive and when its import is done. */
async function windowPageRound() {
  const cleanups = [];
  const scope = { after: (step) => cleanups.push(step) };
  const started = Date.now();
  try {
    const page = await openDriver("window", scope);
    await page.waitFor(interactive);
    const ready = Date.now() - started;
    await until(() => page.evaluate(imported), "the import");
    return { ready, imported: Date.now() - started };
  } finally {
    for (const step of cleanups.reverse()) await step();
  }
}

/** Serve mode: host serving, splash painted, page interactive, import done. */
async function serveRound() {
  const started = Date.now();
  const host = await startHost();
  const serving = Date.now() - started;
  const browser = await openPage(host.url);
  try {
    const { page } = browser;
    await page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0, null, {
      polling: "raf",
    });
    const painted = Date.now() - started;
    await page.waitForFunction(interactive, null, { polling: pollMs });
    const ready = Date.now() - started;
    await page.waitForFunction(imported, null, { polling: 100, timeout: giveUpMs });
    return { serving, painted, ready, imported: Date.now() - started };
  } finally {
    await browser.close();
    await host.stop();
  }
}

const desktop = await startDesktop();
const windowRows = [];
const servedRows = [];
try {
  for (let round = 0; round < rounds; round++) {
    windowRows.push({ ...(await windowRound(desktop)), ...(await windowPageRound()) });
    servedRows.push(await serveRound());
  }
} finally {
  await desktop.stop();
  // The driven rounds start a desktop of their own, which would keep this process alive.
  await stopDesktop();
}

const column = (rows, key) =>
  rows[0]?.[key] === undefined ? "-" : `${median(rows.map((row) => row[key]))} ms`;
console.log(`start-up, median of ${rounds} first starts (ms from process start)`);
console.log("step                         window (WebKitGTK, Xvfb)   serve mode (Chromium)");
for (const [label, key, serveKey] of [
  ["window mapped / serving", "mapped", "serving"],
  ["splash painted", "painted", "painted"],
  ["page interactive", "ready", "ready"],
  ["built-in scene imported", "imported", "imported"],
]) {
  console.log(
    `${label.padEnd(29)}${column(windowRows, key).padEnd(27)}${column(servedRows, serveKey)}`,
  );
}
const splashAfterMap = median(windowRows.map((row) => row.painted - row.mapped));
console.log(`window: splash painted ${splashAfterMap} ms after mapping (target 300 ms)`);

const noopBuild = fileURLToPath(new URL("./noop-build.sh", import.meta.url));
if (existsSync(noopBuild)) {
  const started = Date.now();
  execFileSync("bash", [noopBuild], { stdio: "inherit" });
  console.log(`no-op build: ${Date.now() - started} ms (target 3000 ms)`);
}
