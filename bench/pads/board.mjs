// The pad board's own cost in headless Chromium against the real host: main-thread time per
// animation frame with 16 loaded pads sounding (cells, meters, waveforms and the level poll),
// beside the same board with nothing sounding, and the time from a press to the voice's
// start(). A key press goes through the keyboard hook when pads are bound to keys; without a
// dispatcher on the page the press is a pointer press on the cell.
// Run: node bench/pads/board.mjs (SECONDS and PRESSES in the environment change the sample).

// Functions handed to page.evaluate run in the browser.
/* global window, document, AudioBufferSourceNode, PointerEvent, KeyboardEvent */

import { bankOf, cell, contextRate, openBoard, seedBoard } from "../../tests/helpers/padBoard.mjs";
import { constantWav } from "../../tests/helpers/wav.mjs";

const seconds = Number(process.env.SECONDS ?? 3);
const presses = Number(process.env.PRESSES ?? 200);
const keys = "1234qwerasdfzxcv";

const cleanups = [];
const t = { after: (fn) => cleanups.push(fn) };

/**
 * Main-thread busy time of each frame (ms) while tracing for `seconds`: wall time, and the
 * thread's own CPU time, which a busy machine's preemptions do not inflate.
 */
async function frameTimes(browser, page) {
  await browser.startTracing(page, { categories: ["toplevel", "blink"] });
  await page.waitForTimeout(seconds * 1000);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  const events = trace.traceEvents ?? trace;
  const main = events.find((e) => e.name === "thread_name" && e.args.name === "CrRendererMain");
  const onMain = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === "X");
  const frames = onMain
    .filter((e) => e.name === "WebFrameWidgetImpl::BeginMainFrame")
    .map((e) => e.ts)
    .sort((a, b) => a - b);
  const tasks = onMain.filter((e) => e.name === "ThreadControllerImpl::RunTask");
  const busy = frames.slice(0, -1).map(() => 0);
  const cpu = frames.slice(0, -1).map(() => 0);
  for (const task of tasks) {
    let lo = 0;
    let hi = frames.length - 1;
    // The frame interval the task starts in.
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (frames[mid] <= task.ts) lo = mid;
      else hi = mid - 1;
    }
    if (task.ts >= frames[0] && lo < busy.length) {
      busy[lo] += task.dur / 1000;
      cpu[lo] += (task.tdur ?? task.dur) / 1000;
    }
  }
  const interval = (frames.at(-1) - frames[0]) / 1000 / Math.max(1, frames.length - 1);
  return { busy, cpu, interval };
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

try {
  const opened = await openBoard(t);
  const { page, browser } = opened;
  const rate = await contextRate(page);
  await seedBoard(opened, {
    files: {
      "loop.wav": constantWav({ level: 0.2, seconds: 2, sampleRate: rate, channels: 2 }),
      "hit.wav": constantWav({ level: 0.2, seconds: 0.05, sampleRate: rate, channels: 2 }),
    },
    banks: (pathOf) => [
      bankOf(
        Object.fromEntries(
          [...keys].map((_, slot) => [slot, { dataUrl: pathOf("loop.wav"), mode: "loop" }]),
        ),
      ),
      bankOf(
        Object.fromEntries([...keys].map((_, slot) => [slot, { dataUrl: pathOf("hit.wav") }])),
      ),
      bankOf(),
      bankOf(),
    ],
  });
  await page.evaluate((keys) => {
    const bindings = [...keys].map((key, slot) => ({
      id: `pad_${slot}`,
      action: `pad_${slot}`,
      key,
      label: key,
    }));
    localStorage.setItem(
      "zelvano-shortcuts-v2",
      JSON.stringify({ state: { bindings }, version: 0 }),
    );
  }, keys);
  await page.reload();
  await page.locator('[data-view="PadBoard"]').waitFor();
  await page.waitForTimeout(1500); // waveforms decoded and drawn

  const idle = await frameTimes(browser, page);
  for (let slot = 0; slot < 16; slot++) await cell(page, slot).click();
  await page.waitForFunction(() => document.querySelectorAll('[data-active="true"]').length === 16);
  const sounding = await frameTimes(browser, page);
  for (let slot = 0; slot < 16; slot++) await cell(page, slot).click();

  // Presses of cached one-shot pads, timed from the event to the source's start() call.
  await page.locator('[data-bank="1"]').click();
  const press = await page.evaluate(
    async ({ keys, presses }) => {
      const start = AudioBufferSourceNode.prototype.start;
      let startedAt = null;
      AudioBufferSourceNode.prototype.start = function (...args) {
        startedAt ??= performance.now();
        return start.apply(this, args);
      };
      const settle = () => new Promise((later) => setTimeout(later, 0));
      const byKey = async (slot) => {
        window.dispatchEvent(new KeyboardEvent("keydown", { key: keys[slot], bubbles: true }));
        window.dispatchEvent(new KeyboardEvent("keyup", { key: keys[slot], bubbles: true }));
      };
      const byPointer = async (slot) => {
        const target = document.querySelector(`[data-pad-slot="${slot}"]`);
        target.dispatchEvent(new PointerEvent("pointerdown", { button: 0, bubbles: true }));
        target.dispatchEvent(new PointerEvent("pointerup", { button: 0, bubbles: true }));
      };
      // Decodes every clip first, so each timed press plays from the cache.
      for (let slot = 0; slot < 16; slot++) await byPointer(slot);
      await new Promise((later) => setTimeout(later, 500));
      startedAt = null;
      await byKey(0);
      await new Promise((later) => setTimeout(later, 200));
      const way = startedAt === null ? "pointer" : "key";
      const fire = way === "key" ? byKey : byPointer;
      const times = [];
      for (let i = 0; i < presses; i++) {
        startedAt = null;
        const t0 = performance.now();
        await fire(i % 16);
        for (let wait = 0; startedAt === null && wait < 100; wait++) await settle();
        if (startedAt !== null) times.push(startedAt - t0);
        if (i % 16 === 15) await new Promise((later) => setTimeout(later, 60));
      }
      return { way, times };
    },
    { keys, presses },
  );

  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`pad board bench: ${seconds} s traced per state, ${press.times.length} presses`);
  console.log(`  frame interval ${ms(sounding.interval)} with 16 pads sounding`);
  for (const [name, figures] of [
    ["idle board (nothing sounding)", idle],
    ["16 loaded pads sounding      ", sounding],
  ]) {
    console.log(
      `  ${name} main thread per frame: median ${ms(quantile(figures.busy, 0.5))}, ` +
        `p99 ${ms(quantile(figures.busy, 0.99))}   (${figures.busy.length} frames)`,
    );
    console.log(
      `  ${" ".repeat(name.length)} its CPU time per frame:   median ${ms(quantile(figures.cpu, 0.5))}, ` +
        `p99 ${ms(quantile(figures.cpu, 0.99))}`,
    );
  }
  console.log(
    `  ${press.way} press to start(): median ${ms(quantile(press.times, 0.5))}, ` +
      `p99 ${ms(quantile(press.times, 0.99))}   (one frame: ${ms(sounding.interval)})`,
  );
} finally {
  for (const fn of cleanups.reverse()) await fn();
}
