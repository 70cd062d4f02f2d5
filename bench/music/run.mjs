// Music engine figures in headless Chromium against the real host, each beside a baseline
// measured in the same run:
// - load-to-sound: from load(track, autoplay) to the first audible output frame, cached and
//   uncached, for a 5-minute MP3 read through the host, beside the bare decodeAudioData time
//   of the same file (the floor);
// - peaks: overview plus zoom build time of a 10-minute stereo MP3 as a share of its decode
//   time (target: under 5 %);
// - tempo: the share of synthetic kick tracks from 70 to 180 BPM (every 5 BPM, straight and
//   swung) detected within 0.5 BPM of the true tempo folded into 90-180 (target: 95 %, no
//   octave error), the same for 185 to 200 BPM (folded to 92.5-100), and the seconds of
//   analysis per minute of audio;
// - tempo of a wider corpus (bench/music/corpus.mjs): kick/snare/hat, backbeat, swung and
//   off-beat bass patterns from 60 to 180 BPM with silent starts, intros and breakdowns, and
//   a few 3-7 minute MP3s, decoded as the player decodes them; the same share, octave errors
//   counted apart.
// Run: make bench-music (ROUNDS in the environment changes the sample size).

// Functions handed to page.evaluate run in the browser.
/* global window */

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { openPage, startHost, startedBefore } from "../../tests/helpers/host.mjs";
import { musicBundle } from "../../tests/helpers/music-page.mjs";
import { writeTempoCorpus } from "./corpus.mjs";

const rounds = Number(process.env.ROUNDS ?? 5);

/** A stereo MP3 of a tone over noise, `seconds` long, made with ffmpeg. */
function mp3(path, seconds) {
  execFileSync("ffmpeg", [
    "-v",
    "error",
    "-y",
    "-f",
    "lavfi",
    "-i",
    `sine=frequency=220:duration=${seconds}`,
    "-f",
    "lavfi",
    "-i",
    `anoisesrc=amplitude=0.1:duration=${seconds}`,
    "-filter_complex",
    "amix=inputs=2,pan=stereo|c0=c0|c1=c0",
    "-b:a",
    "192k",
    path,
  ]);
  return path;
}

const host = await startHost();
const browser = await openPage(host.url, { storage: startedBefore });
try {
  const { page } = browser;
  await page.addScriptTag({ content: await musicBundle() });
  const fiveMinutes = mp3(join(host.dataHome, "five minutes.mp3"), 300);
  const tenMinutes = mp3(join(host.dataHome, "ten minutes.mp3"), 600);

  const load = await page.evaluate(
    async ({ path, rounds }) => {
      const { liveRig, trackOf, sleep } = window.musicTest;
      const { getAudioContext } = window.zelvanoMusic;
      const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
      const bytes = new Uint8Array(
        await (await fetch(window.zelvanoMusic.assetUrlOf(path))).arrayBuffer(),
      );
      /** Milliseconds from load() to the first non-zero sample on the master analyser. */
      const loadToSound = async (rig) => {
        const analyser = rig.mixer.build().masterAnalyser;
        const samples = new Float32Array(analyser.fftSize);
        const start = performance.now();
        await rig.player.load(trackOf("bench", path), true);
        for (;;) {
          analyser.getFloatTimeDomainData(samples);
          if (samples.some((v) => v !== 0)) break;
          await new Promise((next) => setTimeout(next, 0));
        }
        const ms = performance.now() - start;
        rig.player.stop();
        await sleep(100);
        return ms;
      };
      const decode = [];
      const uncached = [];
      const cached = [];
      for (let r = 0; r < rounds; r++) {
        const start = performance.now();
        await getAudioContext().decodeAudioData(bytes.slice().buffer);
        decode.push(performance.now() - start);
        const rig = liveRig();
        rig.player.vinylStartTime = 0;
        uncached.push(await loadToSound(rig));
        cached.push(await loadToSound(rig));
      }
      return { decode: median(decode), uncached: median(uncached), cached: median(cached) };
    },
    { path: fiveMinutes, rounds },
  );

  const peaks = await page.evaluate(
    async ({ path, rounds }) => {
      const { getAudioContext, buildOverviewPeaks, buildZoomPeaks } = window.zelvanoMusic;
      const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
      const bytes = new Uint8Array(
        await (await fetch(window.zelvanoMusic.assetUrlOf(path))).arrayBuffer(),
      );
      const decode = [];
      const build = [];
      let buffer = null;
      for (let r = 0; r < rounds; r++) {
        let start = performance.now();
        buffer = await getAudioContext().decodeAudioData(bytes.slice().buffer);
        decode.push(performance.now() - start);
        start = performance.now();
        buildOverviewPeaks(buffer);
        buildZoomPeaks(buffer);
        build.push(performance.now() - start);
      }
      return { seconds: buffer.duration, decode: median(decode), build: median(build) };
    },
    { path: tenMinutes, rounds },
  );

  const tempo = await page.evaluate(async () => {
    const { detectTempo, getAudioContext } = window.zelvanoMusic;
    const rate = getAudioContext().sampleRate;
    const seconds = 30;
    /** Kick-like thumps on every beat; swung tracks add a softer hit two thirds into each. */
    const kickTrack = (bpm, swing) => {
      const buffer = getAudioContext().createBuffer(1, rate * seconds, rate);
      const data = buffer.getChannelData(0);
      const hit = (at, level) => {
        const from = Math.round(at * rate);
        const length = Math.round(0.08 * rate);
        for (let i = 0; i < length && from + i < data.length; i++) {
          const decay = Math.exp((-5 * i) / length);
          data[from + i] += level * decay * Math.sin((2 * Math.PI * 80 * i) / rate);
        }
      };
      const beat = 60 / bpm;
      for (let at = 0; at < seconds; at += beat) {
        hit(at, 0.8);
        if (swing) hit(at + (beat * 2) / 3, 0.4);
      }
      return buffer;
    };
    const fold = (bpm) => {
      while (bpm < 90) bpm *= 2;
      while (bpm > 180) bpm /= 2;
      return bpm;
    };
    const results = [];
    let analysisMs = 0;
    for (let bpm = 70; bpm <= 200; bpm += 5) {
      for (const swing of [false, true]) {
        const buffer = kickTrack(bpm, swing);
        const start = performance.now();
        const found = await detectTempo(buffer).catch(() => 0);
        analysisMs += performance.now() - start;
        results.push({ bpm, swing, truth: fold(bpm), found });
      }
    }
    const hit = ({ truth, found }) => Math.abs(found - truth) <= 0.5;
    const octave = results.filter(({ truth, found }) =>
      [0.5, 2].some((factor) => Math.abs(found - truth * factor) <= 1),
    );
    const misses = results.filter((r) => !hit(r));
    const share = (from, to) => {
      const tracks = results.filter(({ bpm }) => bpm >= from && bpm <= to);
      return { tracks: tracks.length, hits: tracks.filter(hit).length };
    };
    return {
      inRange: share(70, 180),
      above: share(185, 200),
      octaveErrors: octave.length,
      misses: misses.map(({ bpm, swing, found }) => `${bpm}${swing ? " swung" : ""}: ${found}`),
      secondsPerMinute: analysisMs / 1000 / ((results.length * seconds) / 60),
    };
  });

  const corpus = writeTempoCorpus(host.dataHome).map(({ path, bpm, name }) => ({
    path,
    bpm,
    name,
  }));
  const wider = await page.evaluate(async (tracks) => {
    const { detectTempo, getAudioContext, assetUrlOf } = window.zelvanoMusic;
    const fold = (bpm) => {
      while (bpm < 90) bpm *= 2;
      while (bpm > 180) bpm /= 2;
      return bpm;
    };
    const results = [];
    for (const { path, bpm, name } of tracks) {
      const bytes = await (await fetch(assetUrlOf(path))).arrayBuffer();
      const buffer = await getAudioContext().decodeAudioData(bytes);
      const found = await detectTempo(buffer).catch(() => 0);
      results.push({ name, truth: fold(bpm), found });
    }
    const hits = results.filter(({ truth, found }) => Math.abs(found - truth) <= 0.5);
    const octave = results.filter(({ truth, found }) =>
      [0.5, 2].some((factor) => Math.abs(found - truth * factor) <= 1),
    );
    return {
      tracks: results.length,
      hits: hits.length,
      octaveErrors: octave.map(({ name, found }) => `${name}: ${found.toFixed(1)}`),
      misses: results
        .filter((r) => !hits.includes(r) && !octave.includes(r))
        .map(({ name, found }) => `${name}: ${found.toFixed(1)}`),
    };
  }, corpus);

  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`music engine (${rounds} rounds, medians)`);
  console.log("load-to-sound, 5-minute MP3 read through the host:");
  console.log(`  bare decodeAudioData (floor)   ${ms(load.decode)}`);
  console.log(
    `  uncached load to first sound    ${ms(load.uncached)}  (${(load.uncached / load.decode).toFixed(2)} x floor)`,
  );
  console.log(`  cached load to first sound      ${ms(load.cached)}`);
  console.log(`peaks of a ${Math.round(peaks.seconds / 60)}-minute stereo MP3:`);
  console.log(`  decode ${ms(peaks.decode)}, overview + zoom ${ms(peaks.build)}`);
  console.log(
    `  peaks / decode                  ${((peaks.build / peaks.decode) * 100).toFixed(2)} %  (target < 5 %)`,
  );
  const share = ({ hits, tracks }) => `${hits}/${tracks} = ${((hits / tracks) * 100).toFixed(1)} %`;
  console.log("tempo of synthetic kick tracks, every 5 BPM, straight and swung:");
  console.log(
    `  70-180 BPM within 0.5 BPM of the folded tempo   ${share(tempo.inRange)}  (target >= 95 %)`,
  );
  console.log(`  185-200 BPM within 0.5 BPM of the folded tempo  ${share(tempo.above)}`);
  console.log(`  octave errors                       ${tempo.octaveErrors}`);
  console.log(
    `  analysis                            ${tempo.secondsPerMinute.toFixed(3)} s per minute of audio`,
  );
  if (tempo.misses.length) console.log(`  missed: ${tempo.misses.join(", ")}`);
  console.log("tempo of the wider corpus (patterns, swing, silent starts, intros, breakdowns):");
  console.log(
    `  60-180 BPM within 0.5 BPM of the folded tempo   ${share(wider)}  (target >= 95 %)`,
  );
  console.log(`  octave errors                       ${wider.octaveErrors.length}`);
  for (const line of wider.octaveErrors) console.log(`    ${line}`);
  if (wider.misses.length) console.log(`  other misses: ${wider.misses.join(", ")}`);
} finally {
  await browser.close();
  await host.stop();
}
