// Pad audio in Debian's Chromium: the decode cache, and the pad sound engine rendered in an
// OfflineAudioContext, where every output sample can be checked, or run in the page's live
// context where media elements play. At 12800 Hz one render quantum is exactly 10 ms, so
// every time a test holds the rendering at is met exactly.

import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { openHostPage, openPage } from "../helpers/host.mjs";
import { padsBundle, servePadsPage } from "../helpers/pads-page.mjs";
import { constantWav, floatWav, wavDataUrl } from "../helpers/wav.mjs";

const RATE = 12800;
const RISE = 0.001;

/** The value at `t` of straight lines through [time, value] points; two points at one time make a step. */
function polyline(points) {
  return (t) => {
    let k = -1;
    while (k + 1 < points.length && points[k + 1][0] <= t) k++;
    if (k < 0) return points[0][1];
    if (k === points.length - 1) return points[k][1];
    const [t0, v0] = points[k];
    const [t1, v1] = points[k + 1];
    return v0 + ((v1 - v0) * (t - t0)) / (t1 - t0);
  };
}

/** Fails at the first sample farther than `tolerance` from `expected(time)`. */
function assertCurve(samples, expected, what, tolerance = 1e-5) {
  for (let i = 0; i < samples.length; i++) {
    const t = i / RATE;
    const want = expected(t);
    if (!(Math.abs(samples[i] - want) <= tolerance)) {
      assert.fail(`${what}: ${samples[i]} at ${t.toFixed(5)} s (frame ${i}), expected ${want}`);
    }
  }
}

const peak = (samples, from, to) =>
  Math.max(...samples.slice(Math.round(from * RATE), Math.round(to * RATE)).map(Math.abs));

/** A mono clip of ten 0.1 s steps, 0.05, 0.15, ... 0.95, so every position is recognisable. */
const stepLevel = (position) => 0.05 + 0.1 * Math.floor(position * 10 + 1e-9);
const stepsWav = floatWav(
  [Array.from({ length: RATE }, (_, frame) => stepLevel(frame / RATE))],
  RATE,
);

/** 0.25 with NaN and both infinities in it. */
function poisonedWav() {
  const samples = new Array(RATE / 2).fill(0.25);
  samples[100] = NaN;
  samples[2000] = Infinity;
  samples[4000] = -Infinity;
  return floatWav([samples, samples], RATE);
}

let server;
let browser;
let page;

before(async () => {
  server = await servePadsPage();
  const media = {
    "half-stereo.wav": constantWav({ level: 0.5, seconds: 0.6, sampleRate: RATE }),
    "quarter-stereo.wav": constantWav({ level: 0.25, seconds: 1, sampleRate: RATE }),
    "quarter-mono.wav": constantWav({ level: 0.25, seconds: 1, sampleRate: RATE, channels: 1 }),
    "short-mono.wav": constantWav({ level: 0.5, seconds: 0.2, sampleRate: RATE, channels: 1 }),
    "steps.wav": stepsWav,
    "poisoned.wav": poisonedWav(),
    "tone.wav": constantWav({ level: 0.1, seconds: 0.6, sampleRate: 44100 }),
    "not-audio.wav": Buffer.from("these bytes are no audio format at all\n".repeat(40)),
  };
  for (const [name, body] of Object.entries(media)) server.media.set(name, { body });
  browser = await openPage(server.url);
  page = browser.page;
  await page.waitForFunction(() => window.zelvanoPads !== undefined);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe("the decode cache", () => {
  it("reads and decodes a reference once, for concurrent callers and later ones alike", async () => {
    const url = server.mediaUrl("quarter-stereo.wav");
    const result = await page.evaluate(async (url) => {
      const { loadAudioBuffer, getAudioContext } = window.zelvanoPads;
      const [first, second] = await Promise.all([loadAudioBuffer(url), loadAudioBuffer(url)]);
      const later = await loadAudioBuffer(url);
      return {
        shared: first === second && second === later,
        sameContext: getAudioContext() === getAudioContext(),
        seconds: first.duration,
      };
    }, url);
    assert.deepEqual(result, { shared: true, sameContext: true, seconds: 1 });
    assert.equal(server.requests("quarter-stereo.wav"), 1);
  });

  it("decodes data: and blob: references", async () => {
    const wav = constantWav({ level: 0.25, seconds: 0.25, sampleRate: RATE });
    const seconds = await page.evaluate(async (dataUrl) => {
      const { loadAudioBuffer } = window.zelvanoPads;
      const fromData = await loadAudioBuffer(dataUrl);
      const blobUrl = URL.createObjectURL(await (await fetch(dataUrl)).blob());
      const fromBlob = await loadAudioBuffer(blobUrl);
      return [fromData.duration, fromBlob.duration];
    }, wavDataUrl(wav));
    assert.deepEqual(seconds, [0.25, 0.25]);
  });

  it("fails what cannot be decoded, keeps no failure, and loads a file placed afterwards", async () => {
    const attempt = (url) =>
      page.evaluate(async (url) => {
        try {
          const buffer = await window.zelvanoPads.loadAudioBuffer(url);
          return `decoded ${buffer.duration} s`;
        } catch (error) {
          return error.message;
        }
      }, url);
    const decodeFailed = "Failed to decode audio data.";

    assert.equal(await attempt(server.mediaUrl("not-audio.wav")), decodeFailed);
    assert.equal(await attempt(server.mediaUrl("not-audio.wav")), decodeFailed);
    assert.equal(server.requests("not-audio.wav"), 2);

    // A missing file answers with an error page, which fails at decoding.
    assert.equal(await attempt(server.mediaUrl("placed-later.wav")), decodeFailed);
    server.media.set("placed-later.wav", {
      body: constantWav({ level: 0.1, seconds: 0.5, sampleRate: RATE }),
    });
    assert.equal(await attempt(server.mediaUrl("placed-later.wav")), "decoded 0.5 s");
  });

  it("zeroes NaN and infinite samples, so the clip plays without NaN at the output", async () => {
    const result = await page.evaluate(async (url) => {
      const { loadAudioBuffer, getAudioContext } = window.zelvanoPads;
      const { offlineRig } = window.padsTest;
      const nonFinite = (channels) => channels.flat().filter((v) => !Number.isFinite(v)).length;
      const channelsOf = (buffer) =>
        Array.from({ length: buffer.numberOfChannels }, (_, c) =>
          Array.from(buffer.getChannelData(c)),
        );
      const bytes = await (await fetch(url)).arrayBuffer();
      const raw = await getAudioContext().decodeAudioData(bytes);
      const loaded = await loadAudioBuffer(url);

      const play = (buffer) => {
        const rig = offlineRig({ seconds: 0.7, sampleRate: 12800 });
        rig.at(0, () => rig.engine.playSfx(buffer, { reverb: 0.5, pan: 0.3 }, "one_shot", "0-0"));
        return rig.render();
      };
      const heard = await play(loaded);
      const heardRaw = await play(raw);
      return {
        rawDecodeNonFinite: nonFinite(channelsOf(raw)),
        loadedNonFinite: nonFinite(channelsOf(loaded)),
        outputNonFinite: nonFinite(heard),
        outputPeak: Math.max(...heard.flat().map(Math.abs)),
        rawOutputNonFinite: nonFinite(heardRaw),
      };
    }, server.mediaUrl("poisoned.wav"));
    // The fixture really does decode with non-finite samples, and they would reach the output.
    assert.ok(result.rawDecodeNonFinite > 0, JSON.stringify(result));
    assert.ok(result.rawOutputNonFinite > 0, JSON.stringify(result));
    assert.equal(result.loadedNonFinite, 0);
    assert.equal(result.outputNonFinite, 0);
    assert.ok(result.outputPeak > 0.1, JSON.stringify(result));
  });
});

describe("decoded pad voices", () => {
  it("rise over the attack to the pad's volume, hold, and fall over the fade-out", async () => {
    const [[left, right], [fastLeft]] = await page.evaluate(async (url) => {
      const { offlineRig } = window.padsTest;
      const settings = { volume: 0.8, attack: 0.1, fadeIn: 0.05, fadeOut: 0.2 };
      const play = async (pitch) => {
        const rig = offlineRig({ seconds: 0.8, sampleRate: 12800 });
        const clip = await rig.decode(url);
        rig.at(0.1, () => rig.engine.playSfx(clip, { ...settings, pitch }, "one_shot", "0-0"));
        return rig.render();
      };
      return [await play(1), await play(2)];
    }, server.mediaUrl("half-stereo.wav"));
    // 0.6 s of 0.5 at volume 0.8 from 0.1 s.
    const atPitch1 = polyline([
      [0.1, 0],
      [0.2, 0.4],
      [0.5, 0.4],
      [0.7, 0],
    ]);
    assertCurve(left, atPitch1, "left");
    assertCurve(right, atPitch1, "right");
    // At pitch 2 the clip sounds for 0.3 s, and its fade-out still ends at its end.
    const atPitch2 = polyline([
      [0.1, 0],
      [0.2, 0.4],
      [0.2, 0.4],
      [0.4, 0],
    ]);
    assertCurve(fastLeft, atPitch2, "left at pitch 2");
  });

  it("play the region between the offsets once, or repeat it in a loop until stopped", async () => {
    const { channels, listed, stopped } = await page.evaluate(async (url) => {
      const { offlineRig } = window.padsTest;
      const rig = offlineRig({ seconds: 0.7, sampleRate: 12800 });
      const { engine } = rig;
      const clip = await rig.decode(url);
      const region = { attack: 0, startOffset: 0.2, endOffset: 0.4 };
      const keys = () => [...engine.getSfxLevels().values()].map((voice) => voice.padId).sort();
      const listed = {};
      let stopped;
      rig.at(0, () => {
        engine.playSfx(clip, { ...region, pan: -1 }, "one_shot", "0-1");
        engine.playSfx(clip, { ...region, pan: 1 }, "loop", "0-2");
      });
      rig.at(0.1, () => (listed.during = keys()));
      rig.at(0.45, () => (listed.afterOneShot = keys()));
      rig.at(0.5, () => {
        stopped = engine.stopSfxByPadId("0-2");
        listed.afterStop = keys();
      });
      return { channels: await rig.render(), listed, stopped };
    }, server.mediaUrl("steps.wav"));
    const [left, right] = channels;
    const rise = (t) => Math.min(1, t / RISE);
    assertCurve(left, (t) => (t < 0.2 ? stepLevel(0.2 + t) * rise(t) : 0), "one-shot");
    assertCurve(right, (t) => (t < 0.5 ? stepLevel(0.2 + (t % 0.2)) * rise(t) : 0), "loop");
    assert.deepEqual(listed, {
      during: ["0-1", "0-2"],
      afterOneShot: ["0-2"],
      afterStop: [],
    });
    assert.equal(stopped, true);
  });

  it("stop by pad key at once, and all together over a fade", async () => {
    const { channels, results, listed } = await page.evaluate(async (url) => {
      const { offlineRig } = window.padsTest;
      const rig = offlineRig({ seconds: 0.8, sampleRate: 12800 });
      const { engine } = rig;
      const clip = await rig.decode(url);
      const keys = () => [...engine.getSfxLevels().values()].map((voice) => voice.padId).sort();
      const results = {};
      const listed = {};
      rig.at(0, () => {
        engine.playSfx(clip, { attack: 0, pan: -1 }, "one_shot", "0-1");
        engine.playSfx(clip, { attack: 0, pan: -1 }, "loop", "0-1");
        engine.playSfx(clip, { attack: 0, pan: 1 }, "loop", "0-2");
      });
      rig.at(0.2, () => {
        results.twoVoices = engine.stopSfxByPadId("0-1");
        results.noVoice = engine.stopSfxByPadId("9-9");
        listed.afterKeyStop = keys();
      });
      rig.at(0.4, () => {
        engine.stopAllSfx();
        listed.afterStopAll = keys();
      });
      // Takes over a finished voice's nodes, which were panned the other way.
      rig.at(0.5, () => engine.playSfx(clip, { attack: 0, pan: -1 }, "loop", "0-3"));
      rig.at(0.6, () => engine.stopAllSfx(0));
      return { channels: await rig.render(), results, listed };
    }, server.mediaUrl("quarter-mono.wav"));
    const [left, right] = channels;
    assertCurve(
      left,
      polyline([
        [0, 0],
        [RISE, 0.5],
        [0.2, 0.5],
        [0.2, 0],
        [0.5, 0],
        [0.5 + RISE, 0.25],
        [0.6, 0.25],
        [0.6, 0],
      ]),
      "two voices of one key, then a later one",
    );
    assertCurve(
      right,
      polyline([
        [0, 0],
        [RISE, 0.25],
        [0.4, 0.25],
        [0.45, 0],
      ]),
      "the other key",
    );
    assert.deepEqual(results, { twoVoices: true, noVoice: false });
    assert.deepEqual(listed, { afterKeyStop: ["0-2"], afterStopAll: [] });
  });

  it("duck the music on a stage of its own and give it back at the music volume", async () => {
    const [music] = await page.evaluate(async (url) => {
      const { offlineRig, sleep, waitFor } = window.padsTest;
      const rig = offlineRig({ seconds: 1.8, sampleRate: 12800, channels: 1 });
      const { engine, context } = rig;
      const clip = await rig.decode(url);
      const source = context.createConstantSource();
      source.connect(engine.getMusicGainNode());
      source.start(0);
      engine.setMusicVolume(0.6);
      // Only the music reaches the output.
      engine.setSfxBusVolume(0);
      const releaseCheck = () => sleep(300);
      rig.at(0.1, () => engine.playSfx(clip, { attack: 0 }, "one_shot", "a"));
      rig.at(0.4, async () => {
        await waitFor(() => engine.getSfxLevels().size === 0, "the voice to end");
        await releaseCheck();
      });
      rig.at(0.9, () => {
        engine.duckAmount = 0.5;
        engine.playSfx(clip, {}, "loop", "b");
      });
      rig.at(1.0, () => engine.stopAllSfx(0));
      rig.at(1.1, () => engine.playSfx(clip, {}, "loop", "c"));
      rig.at(1.2, async () => {
        // A pad pressed while the release check waits keeps the music down.
        engine.stopSfxByPadId("c");
        engine.playSfx(clip, {}, "loop", "d");
        await releaseCheck();
      });
      rig.at(1.3, async () => {
        engine.duckRelease = 0.2;
        engine.stopSfxByPadId("d");
        await releaseCheck();
      });
      return rig.render();
    }, server.mediaUrl("short-mono.wav"));
    assertCurve(
      music,
      polyline([
        [0.1, 0.6],
        [0.15, 0.18],
        [0.4, 0.18],
        [0.8, 0.6],
        [0.9, 0.6],
        [0.95, 0.3],
        [1.0, 0.3],
        [1.0, 0.6],
        [1.1, 0.6],
        [1.15, 0.3],
        [1.3, 0.3],
        [1.5, 0.6],
      ]),
      "music",
    );
  });

  it("duck music that fades out only down to the duck level, never lift it, and end in silence", async () => {
    // A track of constant level 0.5 plays at full gain; at 0.2 s the operator's fade takes it
    // to silence by 2.2 s. Pads (silent clips, so only the music is heard) duck it to 0.3.
    const run = (script) =>
      page.evaluate(async (script) => {
        const { createMusicFade, MusicPlayer } = window.zelvanoPads;
        const { offlineRig, sleep } = window.padsTest;
        const rig = offlineRig({ seconds: 2.8, sampleRate: 12800, channels: 1 });
        const { engine, context } = rig;
        engine.setSfxBusVolume(0);
        const track = context.createBuffer(1, 3 * 12800, 12800);
        track.getChannelData(0).fill(0.5);
        const silent = context.createBuffer(1, 12800, 12800);
        const player = new MusicPlayer({
          context: () => context,
          musicInput: () => engine.mixer.musicInput(),
          stopAllSfx: (fade) => engine.stopAllSfx(fade),
          loadBuffer: async () => track,
          detectTempo: async () => 0,
          writeTempo: () => {},
          requestFrame: () => 0,
          cancelFrame: () => {},
        });
        player.volume = 1;
        const fade = createMusicFade(() => player, engine.mixer);
        const releaseCheck = () => sleep(300);
        const actions = {
          press: (pad) => engine.playSfx(silent, { attack: 0 }, "loop", pad),
          release: async (pad) => {
            engine.stopSfxByPadId(pad);
            await releaseCheck();
          },
          fade: () => fade.fadeOut(),
        };
        rig.at(0, async () => {
          const url = "constant.wav";
          await player.load({ id: "t", title: "t", url, source: "user", bpm: 120 }, false);
          player.play(true);
        });
        for (const [time, action, pad] of script) rig.at(time, () => actions[action](pad));
        let stage = null;
        rig.at(2.7, () => (stage = engine.mixer.buses.duckGain.gain.value));
        const [music] = await rig.render();
        fade.cancel();
        return { music, stage };
      }, script);
    const fading = (t) => 0.5 * (Math.max(0, 2.2 - t) / 2);
    const falling = (samples, from, what) => {
      for (let i = Math.round(from * RATE) + 1; i < samples.length; i++) {
        if (samples[i] > samples[i - 1] + 1e-4) {
          assert.fail(
            `${what} rises at ${(i / RATE).toFixed(4)} s: ${samples[i - 1]} to ${samples[i]}`,
          );
        }
      }
    };

    // A pad pressed at 0.7 s, where the fade has 0.75 left, brings the music to 0.3 of its
    // level (0.15), not 0.3 of the faded one; released at 1.2 s, it lets the fade run on. A
    // pad pressed at 1.8 s, with the fade below the duck level, changes nothing.
    const late = await run([
      [0.2, "fade"],
      [0.7, "press", "a"],
      [1.2, "release", "a"],
      [1.8, "press", "b"],
      [2.0, "release", "b"],
    ]);
    const held = 0.15 / fading(0.7);
    const lateCurve = (t) => (t < 0.2 ? 0.5 : t < 0.7 ? fading(t) : fading(t) * held);
    // The filter in the track's chain rings for a few ms after the start.
    const settled = Math.round(0.02 * RATE);
    assertCurve(
      late.music.slice(settled, Math.round(0.7 * RATE)),
      (t) => lateCurve(t + settled / RATE),
      "before the pad",
      2e-3,
    );
    const afterAttack = Math.round(0.76 * RATE);
    assertCurve(
      late.music.slice(afterAttack),
      (t) => lateCurve(t + afterAttack / RATE),
      "after the duck",
      2e-3,
    );
    falling(late.music, 0.2, "the fading music");
    assert.ok(peak(late.music, 2.21, 2.8) < 1e-6, "silence after the fade");
    assert.equal(late.stage, 1, "the duck stage is back at 1 after the fade");

    // Pads ducking when the fade starts keep the music at 0.3 of its fading level to the end.
    const early = await run([
      [0.1, "press", "a"],
      [0.2, "fade"],
      [0.6, "release", "a"],
    ]);
    assertCurve(
      early.music.slice(Math.round(0.2 * RATE)),
      (t) => 0.3 * fading(t + 0.2),
      "ducked before the fade",
      2e-3,
    );
    falling(early.music, 0.2, "the ducked fading music");
  });

  it("send to the shared reverb, whose return is heard after the clip ends", async () => {
    const tails = await page.evaluate(async (url) => {
      const { offlineRig } = window.padsTest;
      const play = async (reverb) => {
        const rig = offlineRig({ seconds: 0.8, sampleRate: 12800 });
        const clip = await rig.decode(url);
        rig.at(0, () => rig.engine.playSfx(clip, { attack: 0, reverb }, "one_shot", "0-0"));
        return rig.render();
      };
      return { dry: await play(0), wet: await play(1) };
    }, server.mediaUrl("short-mono.wav"));
    // The 0.2 s clip has ended by 0.25 s; what sounds after it is the reverb.
    assert.equal(peak(tails.dry[0], 0.25, 0.8), 0);
    assert.ok(peak(tails.wet[0], 0.25, 0.8) > 0.01, `tail ${peak(tails.wet[0], 0.25, 0.8)}`);
    assert.ok(peak(tails.wet[1], 0.25, 0.8) > 0.01, `tail ${peak(tails.wet[1], 0.25, 0.8)}`);
  });

  it("meter a constant level through the voice's own analyser, also when it is reused", async () => {
    const levels = await page.evaluate(async (url) => {
      const { offlineRig } = window.padsTest;
      const rig = offlineRig({ seconds: 0.5, sampleRate: 12800 });
      const { engine } = rig;
      const clip = await rig.decode(url);
      const read = () =>
        [...engine.getSfxLevels().values()].map(({ padId, level }) => [
          padId,
          Math.round(level * 1e9) / 1e9,
        ]);
      const levels = {};
      rig.at(0, () => {
        engine.playSfx(clip, { attack: 0, volume: 1, endOffset: 0.25 }, "one_shot", "0-0");
        engine.playSfx(clip, { attack: 0, volume: 0.5, endOffset: 0.25 }, "one_shot", "0-1");
      });
      rig.at(0.2, () => (levels.sounding = read()));
      // Both have ended; a new silent voice takes over one of their meters.
      rig.at(0.4, () => engine.playSfx(clip, { attack: 0, volume: 0 }, "one_shot", "0-2"));
      rig.at(0.41, () => (levels.silentAfterThem = read()));
      await rig.render();
      return levels;
    }, server.mediaUrl("quarter-stereo.wav"));
    // rms 0.25 and 0.125, times 3.2.
    assert.deepEqual(levels, {
      sounding: [
        ["0-0", 0.8],
        ["0-1", 0.4],
      ],
      silentAfterThem: [["0-2", 0]],
    });
  });
});

describe("the page's mixer", () => {
  it("is the one graph the pad engine plays into and the music player's input", async () => {
    const shared = await page.evaluate(() => {
      const { mixer, sfxEngine } = window.zelvanoPads;
      sfxEngine.init();
      return {
        musicInput: sfxEngine.getMusicGainNode() === mixer.musicInput(),
        musicGain: sfxEngine.musicGain === mixer.buses.musicGain,
        master: sfxEngine.getMasterAnalyser() === mixer.buses.masterAnalyser,
        music: sfxEngine.getMusicAnalyser() === mixer.buses.musicAnalyser,
      };
    });
    assert.deepEqual(shared, { musicInput: true, musicGain: true, master: true, music: true });
  });
});

describe("media-element voices", () => {
  before(async () => {
    // Watches which elements are asked to play; they still play for real.
    await page.evaluate(() => {
      window.startedMedia = [];
      const play = HTMLMediaElement.prototype.play;
      HTMLMediaElement.prototype.play = function () {
        window.startedMedia.push(this);
        return play.call(this);
      };
    });
  });

  it("take an undecodable clip, and go as soon as the element fails", async () => {
    const result = await page.evaluate(async (url) => {
      const { loadAudioBuffer, sfxEngine } = window.zelvanoPads;
      const { waitFor } = window.padsTest;
      const voicesOf = (key) =>
        [...sfxEngine.getSfxLevels().values()].filter((voice) => voice.padId === key);
      const error = await loadAudioBuffer(url).then(
        () => "decoded",
        (failure) => failure.message,
      );
      sfxEngine.playDataUrl(url, { volume: 0.7 }, "one_shot", "1-2");
      const listed = voicesOf("1-2").map(({ level }) => ({ level }));
      await waitFor(() => voicesOf("1-2").length === 0, "the failed voice to be forgotten");
      return { error, listed, stoppedAfter: sfxEngine.stopSfxByPadId("1-2") };
    }, server.mediaUrl("not-audio.wav"));
    assert.deepEqual(result, {
      error: "Failed to decode audio data.",
      listed: [{ level: 0 }],
      stoppedAfter: false,
    });
  });

  it("play a data: clip at the pad's volume and rate, with progress over its real length", async () => {
    const wav = constantWav({ level: 0.1, seconds: 0.6, sampleRate: 44100 });
    const result = await page.evaluate(async (dataUrl) => {
      const { sfxEngine } = window.zelvanoPads;
      const { sleep, waitFor } = window.padsTest;
      const voicesOf = (key) =>
        [...sfxEngine.getSfxLevels().values()].filter((voice) => voice.padId === key);
      const before = window.startedMedia.length;
      sfxEngine.playDataUrl(dataUrl, { volume: 0.5, pitch: 1.5 }, "one_shot", "1-3");
      await waitFor(() => window.startedMedia.length > before, "the element to start");
      const element = window.startedMedia.at(-1);
      const started = {
        volume: element.volume,
        rate: element.playbackRate,
        loop: element.loop,
        blob: element.src.startsWith("blob:"),
      };
      let lastProgress = 0;
      let maxLevel = 0;
      for (let voices = voicesOf("1-3"); voices.length > 0; voices = voicesOf("1-3")) {
        lastProgress = voices[0].progress;
        maxLevel = Math.max(maxLevel, voices[0].level);
        await sleep(10);
      }
      return { started, lastProgress, maxLevel };
    }, wavDataUrl(wav));
    assert.deepEqual(result.started, { volume: 0.5, rate: 1.5, loop: false, blob: true });
    assert.equal(result.maxLevel, 0);
    // Measured against the 10 s guess it would stop near 0.04; 0.6 s at 1.5x is 0.4 s.
    assert.ok(result.lastProgress > 0.6, `progress ${result.lastProgress} when it ended`);
  });

  it("stop by pad key, and never start when stopped before a data: clip is ready", async () => {
    const wav = constantWav({ level: 0.1, seconds: 0.3, sampleRate: 44100 });
    const result = await page.evaluate(
      async ({ url, dataUrl }) => {
        const { sfxEngine } = window.zelvanoPads;
        const { waitFor } = window.padsTest;
        const playing = (element) => !element.paused && element.currentTime > 0;
        let before = window.startedMedia.length;
        sfxEngine.playDataUrl(url, {}, "loop", "1-4");
        await waitFor(
          () => window.startedMedia.slice(before).some(playing),
          "the loop to be playing",
        );
        const loopElement = window.startedMedia.at(-1);
        const stopped = sfxEngine.stopSfxByPadId("1-4");
        const loop = {
          stopped,
          wasLooping: loopElement.loop,
          paused: loopElement.paused,
          hasSource: loopElement.hasAttribute("src"),
        };

        before = window.startedMedia.length;
        sfxEngine.playDataUrl(dataUrl, {}, "loop", "1-5");
        const cutEarly = sfxEngine.stopSfxByPadId("1-5");
        sfxEngine.playDataUrl(dataUrl, {}, "loop", "1-6");
        await waitFor(
          () => window.startedMedia.slice(before).some(playing),
          "the later voice to be playing",
        );
        const started = window.startedMedia.length - before;
        sfxEngine.stopAllSfx();
        return { loop, cutEarly, started, listedAfter: sfxEngine.getSfxLevels().size };
      },
      { url: server.mediaUrl("tone.wav"), dataUrl: wavDataUrl(wav) },
    );
    assert.deepEqual(result, {
      loop: { stopped: true, wasLooping: true, paused: true, hasSource: false },
      cutEarly: true,
      started: 1,
      listedAfter: 0,
    });
  });
});

describe("inside the host", () => {
  it("reads plain paths through the host, fetches asset URLs, and plays a path as an asset URL", async (t) => {
    const { host, page: hostPage } = await openHostPage(t);
    await hostPage.addScriptTag({ content: await padsBundle() });
    const kick = join(host.dataHome, "kick drum.wav");
    writeFileSync(kick, constantWav({ level: 0.2, seconds: 0.3, sampleRate: 44100 }));
    const snare = join(host.dataHome, "snare.wav");
    const attempt = (reference) =>
      hostPage.evaluate(async (reference) => {
        try {
          const buffer = await window.zelvanoPads.loadAudioBuffer(reference);
          return `decoded ${Math.round(buffer.duration * 1000)} ms`;
        } catch (error) {
          return String(error?.message ?? error);
        }
      }, reference);

    assert.equal(await attempt(kick), "decoded 300 ms");
    assert.equal(
      await attempt(await hostPage.evaluate((path) => window.zelvanoPads.assetUrlOf(path), kick)),
      "decoded 300 ms",
    );
    // The host's own text tells that the path went to the host, not to a fetch.
    assert.equal(await attempt(snare), "No such file or directory (os error 2)");
    writeFileSync(snare, constantWav({ level: 0.2, seconds: 0.2, sampleRate: 44100 }));
    assert.equal(await attempt(snare), "decoded 200 ms");

    const played = await hostPage.evaluate(async (path) => {
      const { assetUrlOf, sfxEngine } = window.zelvanoPads;
      const elements = [];
      const play = HTMLMediaElement.prototype.play;
      HTMLMediaElement.prototype.play = function () {
        elements.push(this);
        return play.call(this);
      };
      sfxEngine.playDataUrl(path, {}, "one_shot", "0-7");
      const element = elements[0];
      const src = element.src;
      await new Promise((ended) => element.addEventListener("ended", ended));
      return {
        srcIsAssetUrl: src === assetUrlOf(path),
        listedAfterEnd: sfxEngine.getSfxLevels().size,
      };
    }, kick);
    assert.deepEqual(played, { srcIsAssetUrl: true, listedAfterEnd: 0 });
  });
});
