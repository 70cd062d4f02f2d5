// Pad trigger cost in headless Chromium: main-thread time of playSfx with a decoded buffer and
// of one getSfxLevels poll with 16 voices sounding, beside one bare AudioBufferSourceNode
// start as the floor, plus the live context's latencies. "warm" is the usual case, where
// finished voices' nodes are taken over; "first presses" are those of a freshly started
// engine, which makes a few voice chains ahead.
// Run: node bench/pads/run.mjs (ROUNDS and BATCH in the environment change the sample size).

// Functions handed to page.evaluate run in the browser.
/* global window, crossOriginIsolated */

import { openPage } from "../../tests/helpers/host.mjs";
import { defaultPadSettings } from "../../tests/helpers/padBoard.mjs";
import { servePadsPage } from "../../tests/helpers/pads-page.mjs";

const rounds = Number(process.env.ROUNDS ?? 400);
const batch = Number(process.env.BATCH ?? 16);

// Cross-origin isolation gives the page a 5 µs clock instead of a 100 µs one.
const server = await servePadsPage({
  headers: {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
  },
});
const browser = await openPage(server.url);
try {
  await browser.page.waitForFunction(() => window.zelvanoPads !== undefined);
  const figures = await browser.page.evaluate(
    async ({ rounds, batch, settings }) => {
      const { getAudioContext, SfxEngine, sfxEngine } = window.zelvanoPads;
      const ctx = getAudioContext();
      sfxEngine.init();
      const buffer = ctx.createBuffer(2, ctx.sampleRate, ctx.sampleRate);
      for (let c = 0; c < 2; c++) buffer.getChannelData(c).fill(0.1);
      const median = (values) => {
        const sorted = [...values].sort((a, b) => a - b);
        return sorted[Math.floor(sorted.length / 2)];
      };
      /** Microseconds per call of `work`, timed over a batch; `tidy` runs outside the clock. */
      const perCall = (work, tidy) => {
        const start = performance.now();
        for (let i = 0; i < batch; i++) work(i);
        const micros = ((performance.now() - start) * 1000) / batch;
        tidy();
        return micros;
      };

      const bare = [];
      const play = [];
      let sources = [];
      const bareStart = () => {
        const source = ctx.createBufferSource();
        source.buffer = buffer;
        source.connect(ctx.destination);
        source.start();
        sources.push(source);
      };
      const stopBare = () => {
        for (const source of sources) source.stop();
        sources = [];
      };
      const padStart = (i) => sfxEngine.playSfx(buffer, settings, "one_shot", `0-${i % 16}`);
      const stopPads = () => sfxEngine.stopAllSfx(0);
      // Warm up, then interleave so that drift of the machine hits both alike.
      for (let r = 0; r < 50; r++) {
        perCall(bareStart, stopBare);
        perCall(padStart, stopPads);
      }
      for (let r = 0; r < rounds; r++) {
        bare.push(perCall(bareStart, stopBare));
        play.push(perCall(padStart, stopPads));
        if (r % 50 === 0) await new Promise((later) => setTimeout(later, 0));
      }

      // The first presses of a show: a fresh engine, started as the page root starts it.
      const firstPresses = 4;
      const cold = [];
      for (let r = 0; r < rounds / 4; r++) {
        const engine = new SfxEngine(() => ctx);
        engine.init();
        const start = performance.now();
        for (let i = 0; i < firstPresses; i++) {
          engine.playSfx(buffer, settings, "one_shot", `0-${i}`);
        }
        cold.push(((performance.now() - start) * 1000) / firstPresses);
        engine.stopAllSfx(0);
        engine.getMasterAnalyser().disconnect();
      }

      for (let i = 0; i < 16; i++) sfxEngine.playSfx(buffer, settings, "loop", `0-${i}`);
      await new Promise((later) => setTimeout(later, 100));
      const levels = [];
      for (let r = 0; r < 50; r++)
        perCall(
          () => sfxEngine.getSfxLevels(),
          () => {},
        );
      for (let r = 0; r < rounds; r++)
        levels.push(
          perCall(
            () => sfxEngine.getSfxLevels(),
            () => {},
          ),
        );
      const voices = sfxEngine.getSfxLevels().size;
      sfxEngine.stopAllSfx(0);

      return {
        isolated: crossOriginIsolated,
        sampleRate: ctx.sampleRate,
        baseLatency: ctx.baseLatency,
        outputLatency: ctx.outputLatency,
        bareMicros: median(bare),
        playMicros: median(play),
        coldMicros: median(cold),
        levelsMicros: median(levels),
        voices,
      };
    },
    { rounds, batch, settings: defaultPadSettings },
  );

  const us = (value) => `${value.toFixed(1)} µs`;
  console.log(`pads bench: ${rounds} rounds of ${batch} calls, median per call`);
  console.log(
    `  clock ${figures.isolated ? "5 µs (isolated)" : "coarse"}, context ${figures.sampleRate} Hz`,
  );
  console.log(`  bare AudioBufferSourceNode start   ${us(figures.bareMicros)}   (floor)`);
  console.log(
    `  playSfx, cached buffer, warm       ${us(figures.playMicros)}   ` +
      `(${(figures.playMicros / figures.bareMicros).toFixed(2)}x floor)`,
  );
  console.log(
    `  playSfx, first 4 presses of a show ${us(figures.coldMicros)}   ` +
      `(${(figures.coldMicros / figures.bareMicros).toFixed(2)}x floor)`,
  );
  console.log(
    `  getSfxLevels, ${figures.voices} voices sounding    ${us(figures.levelsMicros)}   ` +
      `(${(figures.levelsMicros / figures.bareMicros).toFixed(2)}x floor)`,
  );
  console.log(
    `  baseLatency ${(figures.baseLatency * 1000).toFixed(1)} ms, ` +
      `outputLatency ${(figures.outputLatency * 1000).toFixed(1)} ms`,
  );
} finally {
  await browser.close();
  await server.close();
}
