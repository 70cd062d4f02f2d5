// The music engine inside the real host's page, in serve mode (Chromium) and in the window
// (WebKitGTK) with the same checks: tracks made with sox and read through the host or its asset
// protocol, played on the page's live context and heard on the master analyser, and a
// NaN-poisoned file rendered offline. The effects' and the vinyl's sample-exact numbers are
// the engine's own arithmetic, not the host's: they are rendered in Chromium only.

import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startedBefore } from "../helpers/host.mjs";
import { soxClickTrack, soxTone } from "../helpers/music-page.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";
import { carriers, driverScope, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { floatWav } from "../helpers/wav.mjs";

let engineModule;
let appModule;
before(async () => {
  [engineModule, appModule] = await Promise.all([
    servePageModule("tests/helpers/music-entry.js"),
    servePageModule("tests/helpers/music-app-entry.ts"),
  ]);
});
after(async () => {
  await Promise.all([engineModule?.close(), appModule?.close()]);
  await stopDesktop();
});

const OFFLINE_RATE = 48000;

/** 0.25 with NaN and both infinities in it, half a second. */
function poisonedWav() {
  const samples = new Array(OFFLINE_RATE / 2).fill(0.25);
  samples[100] = NaN;
  samples[2000] = Infinity;
  samples[4000] = -Infinity;
  return floatWav([samples, samples], OFFLINE_RATE);
}

for (const carrier of carriers) {
  describe(`the music engine in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    const scope = driverScope();
    let page;
    let host;
    before(async () => {
      page = await openDriver(carrier, scope, { storage: startedBefore });
      host = page.host;
      // The engine's modules put window.zelvanoMusic and window.musicTest on the page. The
      // app's own views are hidden: these checks are the engine's, and its frame loop would
      // otherwise share the frames of a whole page that the window, drawing without a GPU
      // here, paints only a few times a second.
      await page.evaluate(async (url) => {
        await import(url);
        const hide = document.createElement("style");
        hide.textContent = "#root { display: none; }";
        document.head.append(hide);
      }, engineModule.url);
      // The engine's audio context starts at the operator's touch.
      await page.touch();
      await page.evaluate(() => window.zelvanoMusic.getAudioContext().resume());
    });
    after(scope.end);

    /** A tone file in the host's data folder; gives its path. */
    const tone = (name, options) => soxTone(join(host.dataHome, name), options);

    describe("loading and playing", () => {
      it("plays a plain path read through the host and an asset-protocol copy", async () => {
        const path = tone("tone a.wav", { seconds: 2, level: 0.5 });
        const copyBytes = [
          ...readFileSync(tone("copy.wav", { seconds: 1, level: 0.5, channels: 1 })),
        ];
        const result = await page.evaluate(
          async ({ path, copyBytes, missing }) => {
            const { liveRig, recordEvents, trackOf } = window.musicTest;
            const { persistUserAudio } = window.zelvanoMusic;
            const rig = liveRig();
            rig.player.vinylStartTime = 0;
            const log = recordEvents(rig.player);
            const heard = async (url) => {
              const track = trackOf("t", url);
              await rig.player.load(track, true);
              await rig.played(0.25);
              const seen = {
                state: rig.player.getState(),
                duration: Math.round(track.durationSec * 1000),
                audible: rig.level() > 0.3,
              };
              rig.player.stop();
              return seen;
            };
            const copy = await persistUserAudio(new File([new Uint8Array(copyBytes)], "copy.wav"));
            const missingError = await rig.buffers.load(missing).catch(String);
            return {
              plain: await heard(path),
              // An asset address: /__asset/ on the served page, asset:// in the window.
              copyIsAsset: copy.includes("/__asset/") || copy.startsWith("asset://"),
              asset: await heard(copy),
              missingError,
              errors: log.filter(([name]) => name === "onError"),
            };
          },
          { path, copyBytes, missing: join(host.dataHome, "missing.wav") },
        );
        assert.deepEqual(result, {
          plain: { state: "playing", duration: 2000, audible: true },
          copyIsAsset: true,
          asset: { state: "playing", duration: 1000, audible: true },
          // The host's own text: the plain path went to the host, not to a fetch.
          missingError: "No such file or directory (os error 2)",
          errors: [],
        });
      });

      it("loads the later of two overlapping loads when the earlier one decodes longer", async () => {
        const slow = tone("slow.wav", { seconds: 120, level: 0.1 });
        // Long enough to play on until the slow decode is done, however slow that is here.
        const fast = tone("fast.wav", { seconds: 60, level: 0.5 });
        const result = await page.evaluate(
          async ({ slow, fast }) => {
            const { liveRig, recordEvents, trackOf } = window.musicTest;
            const rig = liveRig();
            rig.player.vinylStartTime = 0;
            const cached = await rig.buffers.load(fast);
            const log = recordEvents(rig.player);
            await Promise.all([
              rig.player.load(trackOf("slow", slow), true),
              rig.player.load(trackOf("fast", fast), true),
            ]);
            await rig.played(0.3);
            const seen = {
              track: rig.player.getTrack().id,
              sameBuffer: rig.player.getBuffer() === cached,
              state: rig.player.getState(),
              level: rig.level(),
              trackChanges: log.filter(([name]) => name === "onTrackChange").map(([, id]) => id),
            };
            rig.player.stop();
            return seen;
          },
          { slow, fast },
        );
        // The later track at 0.5 x 0.85, not the earlier one at 0.1 x 0.85.
        assert.ok(result.level > 0.35 && result.level < 0.5, JSON.stringify(result));
        assert.deepEqual(
          { ...result, level: undefined },
          {
            track: "fast",
            sameBuffer: true,
            state: "playing",
            level: undefined,
            trackChanges: ["fast"],
          },
        );
      });

      it("writes a detected tempo of 120 for a 120 BPM click track", async () => {
        const clicks = soxClickTrack(join(host.dataHome, "clicks.wav"), { bpm: 120, seconds: 20 });
        const result = await page.evaluate(
          async ({ clicks }) => {
            const { liveRig, trackOf, waitFor } = window.musicTest;
            const rig = liveRig();
            const track = trackOf("clicks", clicks, 0);
            await rig.player.load(track, false);
            await waitFor(() => rig.tempos.length > 0, "the tempo");
            return { written: rig.tempos, inRecord: track.bpm };
          },
          { clicks },
        );
        assert.deepEqual(result, { written: [["clicks", 120]], inRecord: 120 });
      });

      it("reads the tempo of tracks at 44.1 and 48 kHz, bright ticks of another tempo left out", async () => {
        const found = await page.evaluate(async () => {
          const { detectTempo } = window.zelvanoMusic;
          /**
           * 20 s of 80 Hz kicks at 128 BPM; `ticks` adds louder 10.9 kHz ticks at 100 BPM, a
           * sound that resampling to 11,025 Hz without a filter would fold down to 125 Hz.
           */
          const track = (rate, ticks) => {
            const buffer = new AudioBuffer({
              numberOfChannels: 1,
              length: 20 * rate,
              sampleRate: rate,
            });
            const data = buffer.getChannelData(0);
            const add = (at, seconds, frequency, level) => {
              const from = Math.round(at * rate);
              const length = Math.round(seconds * rate);
              for (let i = 0; i < length && from + i < data.length; i++) {
                const decay = Math.exp((-5 * i) / length);
                data[from + i] += level * decay * Math.sin((2 * Math.PI * frequency * i) / rate);
              }
            };
            const beat = 60 / 128;
            for (let at = 0; at < 20; at += beat) add(at, 0.08, 80, 0.5);
            if (ticks) for (let at = 0; at < 20; at += 0.6) add(at, 0.04, 10900, 1);
            return buffer;
          };
          const found = {};
          for (const rate of [44100, 48000]) {
            for (const ticks of [false, true]) {
              found[`${rate}${ticks ? " with ticks" : ""}`] = Math.round(
                await detectTempo(track(rate, ticks)),
              );
            }
          }
          return found;
        });
        assert.deepEqual(found, {
          44100: 128,
          "44100 with ticks": 128,
          48000: 128,
          "48000 with ticks": 128,
        });
      });
    });

    describe("the track buffer cache", () => {
      it("decodes one URL once for overlapping loads and keeps the ten used last", async () => {
        const paths = Array.from({ length: 12 }, (_, k) =>
          tone(`cached ${k}.wav`, { seconds: 0.2, level: 0.1 * (k % 5) + 0.05, channels: 1 }),
        );
        const result = await page.evaluate(async (paths) => {
          const { TrackBufferCache, getAudioContext } = window.zelvanoMusic;
          const reads = new Map();
          const read = async (url) => {
            reads.set(url, (reads.get(url) ?? 0) + 1);
            return (await fetch(window.zelvanoMusic.assetUrlOf(url))).arrayBuffer();
          };
          const cache = new TrackBufferCache({ context: getAudioContext, read });
          const [a, b] = await Promise.all([cache.load(paths[0]), cache.load(paths[0])]);
          for (const path of paths.slice(1, 10)) await cache.load(path);
          // Using the first entry again makes the second the least recently used.
          await cache.load(paths[0]);
          await cache.load(paths[10]);
          await cache.load(paths[11]);
          const kept = cache.urls().map((url) => paths.indexOf(url));
          const firstReads = reads.get(paths[0]);

          // A byte bound of three of these tracks keeps three, whatever the entry bound.
          const small = new TrackBufferCache({
            context: getAudioContext,
            read,
            maxBytes: 3 * a.length * a.numberOfChannels * 4,
          });
          for (const path of paths.slice(0, 5)) await small.load(path);
          return {
            shared: a === b,
            firstReads,
            kept,
            keptBySize: small.urls().map((url) => paths.indexOf(url)),
          };
        }, paths);
        assert.deepEqual(result, {
          shared: true,
          firstReads: 1,
          kept: [3, 4, 5, 6, 7, 8, 9, 0, 10, 11],
          keptBySize: [2, 3, 4],
        });
      });
    });

    describe("queue and transitions", () => {
      it("advances at the end of a track and plays what the listener loads", async () => {
        const first = tone("first.wav", { seconds: 0.6, level: 0.5 });
        const second = tone("second.wav", { seconds: 1.5, level: 0.5, frequency: 660 });
        const log = await page.evaluate(
          async ({ urls }) => {
            const { liveRig, recordEvents, trackOf, waitFor } = window.musicTest;
            const rig = liveRig();
            rig.player.vinylStartTime = 0;
            rig.player.setQueue(["first", "second"], 0);
            const log = recordEvents(rig.player, {
              onQueueAdvance: (id) => rig.player.load(trackOf(id, urls[id]), true),
            });
            await rig.player.load(trackOf("first", urls.first), true);
            await waitFor(() => rig.player.getTrack().id === "second", "the second track");
            await waitFor(() => rig.player.getState() === "playing", "the second track playing");
            rig.player.stop();
            return log.filter(([name]) => name !== "onTimeUpdate");
          },
          { urls: { first, second } },
        );
        assert.deepEqual(log, [
          ["onStateChange", "stopped"],
          ["onTrackChange", "first"],
          ["onStateChange", "playing"],
          ["onStateChange", "stopped"],
          ["onQueueAdvance", "second", 1, false],
          ["onStateChange", "stopped"],
          ["onTrackChange", "second"],
          ["onStateChange", "playing"],
          ["onStateChange", "stopped"],
        ]);
      });

      it("crossfades over 1 s: the next track starts before the first ends, never in silence", async () => {
        const first = tone("xf-first.wav", { seconds: 3, level: 0.5 });
        const second = tone("xf-second.wav", { seconds: 3, level: 0.5, frequency: 660 });
        const result = await page.evaluate(
          async ({ urls }) => {
            const { liveRig, recordEvents, trackOf, waitFor } = window.musicTest;
            const rig = liveRig();
            rig.player.vinylStartTime = 0;
            rig.player.setTransitionMode("crossfade", 1);
            rig.player.setQueue(["first", "second"], 0);
            // Read ahead, as the page's controller does: the crossfade starts on time however
            // long a decode takes (the window's decoder is far slower than Chromium's).
            await rig.buffers.load(urls.second);
            let secondStartedAt = null;
            recordEvents(rig.player, {
              onQueueAdvance: (id) => rig.player.load(trackOf(id, urls[id]), true),
              onStateChange: (state) => {
                if (state === "playing" && rig.player.getTrack().id === "second") {
                  secondStartedAt = rig.context.currentTime;
                }
              },
            });
            await rig.player.load(trackOf("first", urls.first), true);
            const firstStartedAt = rig.context.currentTime;
            const levels = await rig.watchLevels(
              4.5,
              20,
              () => rig.player.getState() !== "playing",
            );
            await waitFor(() => secondStartedAt !== null, "the second track");
            const state = rig.player.getState();
            rig.player.stop();
            const firstEnd = firstStartedAt + 3;
            const during = levels.filter(
              ({ at }) => at > firstStartedAt + 0.1 && at < firstEnd + 0.5,
            );
            return {
              lead: firstEnd - secondStartedAt,
              quietest: Math.min(...during.map(({ level }) => level)),
              curve: during.map(({ at, level }) => [
                +(at - firstStartedAt).toFixed(3),
                +level.toFixed(3),
              ]),
              samples: during.length,
              state,
            };
          },
          { urls: { first, second } },
        );
        assert.ok(result.lead > 0.7 && result.lead < 1.2, JSON.stringify(result));
        assert.ok(result.samples > 50, JSON.stringify(result));
        assert.ok(result.quietest > 0.2, JSON.stringify(result));
        assert.equal(result.state, "playing");
      });

      it("loops a track with repeat one and reports the wrapped position", async () => {
        const short = tone("short.wav", { seconds: 0.5, level: 0.5 });
        const result = await page.evaluate(
          async ({ short }) => {
            const { liveRig, recordEvents, trackOf } = window.musicTest;
            const rig = liveRig();
            rig.player.vinylStartTime = 0;
            rig.player.setQueue(["short", "other"], 0);
            rig.player.setRepeat("one");
            const log = recordEvents(rig.player);
            await rig.player.load(trackOf("short", short), true);
            await rig.played(1.3);
            const times = log.filter(([name]) => name === "onTimeUpdate").map(([, t]) => t);
            const seen = {
              state: rig.player.getState(),
              position: rig.player.getCurrentTime(),
              wrapped: times.some((t, i) => i > 0 && t < times[i - 1]),
              latest: Math.max(...times),
              audible: rig.level() > 0.3,
              advances: log.filter(([name]) => name === "onQueueAdvance").length,
            };
            rig.player.stop();
            return seen;
          },
          { short },
        );
        assert.ok(result.position >= 0 && result.position < 0.5, JSON.stringify(result));
        assert.ok(result.latest < 0.5, JSON.stringify(result));
        assert.deepEqual(
          { ...result, position: 0, latest: 0 },
          { state: "playing", position: 0, wrapped: true, latest: 0, audible: true, advances: 0 },
        );
      });

      it("keeps the old track playing when the track it crossfades to cannot be decoded", async () => {
        const playing = tone("keeps.wav", { seconds: 4, level: 0.5 });
        const broken = join(host.dataHome, "broken.wav");
        writeFileSync(broken, "these bytes are no audio format at all\n".repeat(40));
        const result = await page.evaluate(
          async ({ playing, broken }) => {
            const { liveRig, recordEvents, trackOf } = window.musicTest;
            const rig = liveRig();
            rig.player.vinylStartTime = 0;
            rig.player.setTransitionMode("crossfade", 1);
            const log = recordEvents(rig.player);
            await rig.player.load(trackOf("keeps", playing), true);
            await rig.played(0.5);
            const before = rig.player.getCurrentTime();
            await rig.player.load(trackOf("broken", broken), true);
            const updatesBefore = log.length;
            await rig.played(0.4);
            const seen = {
              track: rig.player.getTrack().id,
              state: rig.player.getState(),
              moved: rig.player.getCurrentTime() - before,
              audible: rig.level() > 0.3,
              ticking: log.slice(updatesBefore).some(([name]) => name === "onTimeUpdate"),
              errors: log.filter(([name]) => name === "onError"),
              trackChanges: log.filter(([name]) => name === "onTrackChange").map(([, id]) => id),
            };
            rig.player.stop();
            return seen;
          },
          { playing, broken },
        );
        assert.ok(result.moved > 0.3, JSON.stringify(result));
        assert.deepEqual(
          { ...result, moved: 0 },
          {
            track: "keeps",
            state: "playing",
            moved: 0,
            audible: true,
            ticking: true,
            errors: [["onError", "Failed to decode audio file"]],
            trackChanges: ["keeps"],
          },
        );
      });

      it("lets a load still reading its track outlast the end of the playing one", async () => {
        // An operator's Previous near a track's end: the track ends while the one asked for is
        // still read, and the end must not move the queue past it.
        const result = await page.evaluate(async () => {
          const { offlineRig, recordEvents, trackOf, waitFor } = window.musicTest;
          let release;
          const held = new Promise((resolve) => (release = resolve));
          const loadBuffer = async (context, url) => {
            const seconds = url === "ending" ? 0.5 : 2;
            const buffer = context.createBuffer(
              1,
              context.sampleRate * seconds,
              context.sampleRate,
            );
            buffer.getChannelData(0).fill(0.25);
            if (url === "asked") await held;
            return buffer;
          };
          const rig = offlineRig({ seconds: 1.5, channels: 1, loadBuffer });
          rig.player.vinylStartTime = 0;
          rig.player.setTransitionMode("fade", 2);
          rig.player.setQueue(["ending", "asked", "after"], 0);
          const log = recordEvents(rig.player);
          let asked;
          rig.at(0, () => rig.player.load(trackOf("ending", "ending"), true));
          rig.at(0.2, () => {
            asked = rig.player.load(trackOf("asked", "asked"), true);
          });
          rig.at(0.8, async () => {
            await waitFor(() => rig.player.getState() === "stopped", "the first track's end");
            release();
            await asked;
          });
          await rig.render();
          return {
            track: rig.player.getTrack().id,
            state: rig.player.getState(),
            advances: log.filter(([name]) => name === "onQueueAdvance"),
          };
        });
        assert.deepEqual(result, { track: "asked", state: "playing", advances: [] });
      });
    });

    describe("the player controller", () => {
      it("loads each announced track and keeps the stores in step, with no view mounted", async () => {
        const first = tone("ctl-first.wav", { seconds: 0.6, level: 0.5 });
        const second = tone("ctl-second.wav", { seconds: 2, level: 0.5 });
        // The app's player starts an audio context of its own: the operator touches the page.
        await page.touch();
        const result = await page.evaluate(
          async ({ moduleUrl, first, second }) => {
            const app = await import(moduleUrl);
            const { musicPlayer, startPlayerController, loadAndPlay, usePlayerStatus } = app;
            const libraryTrack = (id, url) => ({
              id,
              title: id,
              artist: "",
              album: "",
              url,
              source: "user",
              addedAt: 0,
              bpm: 100,
              gridOffset: 0.25,
            });
            app.useLibrary.setState({
              tracks: [libraryTrack("a", first), libraryTrack("b", second)],
            });
            app.usePlaylists.getState().setQueue(["a", "b"], 0);
            musicPlayer.vinylStartTime = 0;
            const stop = startPlayerController(musicPlayer);
            await loadAndPlay(musicPlayer, "a");
            const deadline = performance.now() + 10_000;
            while (!(
              musicPlayer.getTrack()?.id === "b" && usePlayerStatus.getState().currentTime > 0.2
            )) {
              if (performance.now() > deadline)
                throw new Error(
                  `the queue did not advance: ${JSON.stringify({
                    track: musicPlayer.getTrack()?.id,
                    state: musicPlayer.getState(),
                    at: musicPlayer.getCurrentTime(),
                    status: usePlayerStatus.getState().currentTime,
                    queue: app.usePlaylists.getState().queueIndex,
                  })}`,
                );
              await new Promise((later) => setTimeout(later, 20));
            }
            const seen = {
              queueIndex: app.usePlaylists.getState().queueIndex,
              isPlaying: app.usePlaylists.getState().isPlaying,
              status: usePlayerStatus.getState().state,
              statusTrack: usePlayerStatus.getState().track.id,
              duration: usePlayerStatus.getState().duration,
              cueTrack: app.useCues.getState().currentTrackId,
              selected: app.useLibrary.getState().selectedId,
              gridOffset: musicPlayer.getTrack().gridOffset,
              queueInPlayer: [musicPlayer.queue, musicPlayer.queueIndex],
            };
            musicPlayer.stop();
            seen.stoppedInStore = app.usePlaylists.getState().isPlaying;
            stop();
            return seen;
          },
          { moduleUrl: appModule.url, first, second },
        );
        assert.deepEqual(result, {
          queueIndex: 1,
          isPlaying: true,
          status: "playing",
          statusTrack: "b",
          duration: 2,
          cueTrack: "b",
          selected: "b",
          gridOffset: 0.25,
          queueInPlayer: [["a", "b"], 1],
          stoppedInStore: false,
        });
      });
    });

    describe("rendered offline", () => {
      it("plays a track with NaN samples without NaN at the output, through filter and echo", async () => {
        const path = join(host.dataHome, "poisoned.wav");
        writeFileSync(path, poisonedWav());
        const result = await page.evaluate(
          async ({ path }) => {
            const { offlineRig, trackOf } = window.musicTest;
            const { assetUrlOf } = window.zelvanoMusic;
            const render = async (loadBuffer) => {
              const rig = offlineRig({ seconds: 1, loadBuffer });
              await rig.player.load(trackOf("poisoned", path), false);
              rig.player.setFilter(0.3);
              rig.player.setEffectType("echo");
              rig.player.setEffectDepth(0.5);
              rig.player.setEffectEnabled(true);
              rig.player.play(true);
              const output = (await rig.render()).flat();
              return {
                nonFinite: output.filter((v) => !Number.isFinite(v)).length,
                peak: Math.max(...output.filter(Number.isFinite).map(Math.abs)),
              };
            };
            // The same file decoded without the guard, to show what it keeps out.
            const raw = async (context, url) =>
              context.decodeAudioData(await (await fetch(assetUrlOf(url))).arrayBuffer());
            return { guarded: await render(null), unguarded: await render(raw) };
          },
          { path },
        );
        assert.ok(result.unguarded.nonFinite > 0, JSON.stringify(result));
        assert.equal(result.guarded.nonFinite, 0);
        assert.ok(result.guarded.peak > 0.05, JSON.stringify(result));
      });
    });

    if (carrier === "serve") {
      describe("rendered offline, the engine's arithmetic", () => {
        it("runs the vinyl start and brake on the audio clock, with no display frame at all", async () => {
          const result = await page.evaluate(async () => {
            const { offlineRig } = window.musicTest;
            const rate = 48000;
            // A track whose every sample tells its own position: sample value = seconds / 10.
            const rig = offlineRig({ seconds: 3, channels: 1 });
            const track = rig.context.createBuffer(1, rate * 10, rate);
            const data = track.getChannelData(0);
            for (let i = 0; i < data.length; i++) data[i] = i / rate / 10;
            rig.player.buffer = track;
            rig.player.track = { id: "ramp", durationSec: 10, bpm: 120 };
            rig.player.volume = 1;
            rig.player.vinylStartTime = 0.5;
            rig.player.vinylStopTime = 0.8;
            const reported = {};
            rig.player.setEventHandlers({
              onTimeUpdate: (seconds) => (reported.afterBrake = seconds),
            });
            rig.player.play();
            rig.at(0.25, () => (reported.inStart = rig.player.getCurrentTime()));
            rig.at(1.5, () => {
              reported.beforeBrake = rig.player.getCurrentTime();
              rig.player.pause();
            });
            rig.at(2.7, () => {
              reported.state = rig.player.getState();
              reported.braking = rig.player.isStopping;
              reported.paused = rig.player.getCurrentTime();
            });
            const [output] = await rig.render();
            const heard = (t) => output[Math.round(t * rate)] * 10;
            return { reported, heard: [0.25, 1.0, 1.5, 1.9, 2.2, 2.5].map(heard) };
          });
          // Start: 0.25 s into a 0.5 s ramp has covered 0.0625 s; full rate from 0.5 s (at 0.25 s).
          assert.ok(Math.abs(result.reported.inStart - 0.0625) < 0.003, JSON.stringify(result));
          assert.ok(Math.abs(result.reported.beforeBrake - 1.25) < 0.003, JSON.stringify(result));
          assert.ok(Math.abs(result.heard[0] - 0.0625) < 0.003, JSON.stringify(result));
          assert.ok(Math.abs(result.heard[1] - 0.75) < 0.003, JSON.stringify(result));
          // The brake falls from rate 1 at 1.25 s over 0.8 s, covering 0.4 s of track; its gain
          // holds until 0.1 s before the end. After the end the source is gone.
          const braked = (t) => 1.25 + t - (t * t) / 1.6;
          assert.ok(Math.abs(result.heard[3] - braked(0.4)) < 0.005, JSON.stringify(result));
          assert.ok(Math.abs(result.heard[4] - braked(0.7)) < 0.005, JSON.stringify(result));
          assert.equal(result.heard[5], 0);
          assert.deepEqual(
            { state: result.reported.state, braking: result.reported.braking },
            { state: "paused", braking: false },
          );
          assert.ok(Math.abs(result.reported.paused - 1.65) < 0.003, JSON.stringify(result));
          assert.ok(Math.abs(result.reported.afterBrake - 1.65) < 0.003, JSON.stringify(result));
        });

        it("scratches backwards at the drag's speed and stops at 0:00 instead of wrapping", async () => {
          const result = await page.evaluate(async () => {
            const { offlineRig } = window.musicTest;
            const rate = 48000;
            // Every sample tells its position: 0.5 at 0:00 rising to 1 at the end (10 s).
            const rig = offlineRig({ seconds: 0.8, channels: 1 });
            const track = rig.context.createBuffer(1, rate * 10, rate);
            const data = track.getChannelData(0);
            for (let i = 0; i < data.length; i++) data[i] = 0.5 + i / rate / 20;
            rig.player.buffer = track;
            rig.player.track = { id: "ramp", durationSec: 10, bpm: 120 };
            rig.player.volume = 1;
            rig.player.seek(0.3);
            const reported = [];
            rig.player.setEventHandlers({ onTimeUpdate: (t) => reported.push(t) });
            rig.at(0.1, () => rig.player.startScratch());
            // Backwards at twice normal speed, one frame every 10 ms, down to 0 and held there.
            for (let k = 1; k <= 50; k++) {
              rig.at(0.1 + k * 0.01, () => {
                rig.player.scratch(0.3 - k * 0.02);
                rig.frame();
              });
            }
            rig.at(0.7, () => rig.player.stopScratch());
            const [output] = await rig.render();
            const at = (t) => (output[Math.round(t * rate)] - 0.5) * 20;
            return {
              // Heard positions once the voice is up to speed: falling.
              heard: [0.18, 0.22, 0.26].map(at),
              // After the filter's start transient.
              loudest: Math.max(...output.slice(0.15 * rate)),
              last: reported.at(-1),
              state: rig.player.getState(),
              position: rig.player.getCurrentTime(),
            };
          });
          const [a, b, c] = result.heard;
          assert.ok(a > b && b > c, JSON.stringify(result));
          // About two seconds of track per second of drag.
          assert.ok(Math.abs((a - c) / 0.08 - 2) < 0.3, JSON.stringify(result));
          // Never the end of the track (a value near 1), which a wrap would play.
          assert.ok(result.loudest < 0.6, JSON.stringify(result));
          assert.deepEqual(
            { last: result.last, state: result.state, position: result.position },
            { last: 0, state: "stopped", position: 0 },
          );
        });

        it("repeats an echo every beat, each repeat the feedback times the last", async () => {
          const repeats = await page.evaluate(async () => {
            const { offlineRig } = window.musicTest;
            const { MusicEffects } = window.zelvanoMusic;
            const rate = 48000;
            const rig = offlineRig({ seconds: 2, channels: 1 });
            const effects = new MusicEffects(rig.context);
            effects.outputNode.connect(rig.context.destination);
            // 120 BPM, half a beat: 0.25 s; depth 1: the echo alone, feedback 0.8.
            effects.setEffectType("echo");
            effects.setBeat(0.5);
            effects.setDepth(1);
            effects.setEnabled(true);
            // A 200 Hz burst of 20 ms at 0.3, smoothly shaped, at 0.5 s.
            const burst = rig.context.createBuffer(1, rate * 0.02, rate);
            const data = burst.getChannelData(0);
            for (let i = 0; i < data.length; i++) {
              const window = Math.sin((Math.PI * i) / data.length) ** 2;
              data[i] = 0.3 * window * Math.sin((2 * Math.PI * 200 * i) / rate);
            }
            const source = rig.context.createBufferSource();
            source.buffer = burst;
            source.connect(effects.getInputNode());
            source.start(0.5);
            const [output] = await rig.render();
            // Energy and centre of each 0.25 s slot from the burst on.
            return [0, 1, 2, 3, 4].map((k) => {
              const from = Math.round((0.5 + 0.125 + k * 0.25) * rate);
              let energy = 0;
              let weighted = 0;
              for (let i = from; i < from + 0.25 * rate; i++) {
                energy += output[i] ** 2;
                weighted += i * output[i] ** 2;
              }
              return { at: weighted / energy / rate, energy };
            });
          });
          for (let k = 1; k < repeats.length; k++) {
            // A feedback loop adds one render quantum, 128 frames, to each pass in Chromium.
            const spacing = repeats[k].at - repeats[k - 1].at;
            assert.ok(
              Math.abs(spacing - 0.25) < 0.004,
              `spacing ${spacing} ${JSON.stringify(repeats)}`,
            );
            const ratio = Math.sqrt(repeats[k].energy / repeats[k - 1].energy);
            assert.ok(Math.abs(ratio - 0.8) < 0.03, `ratio ${ratio} ${JSON.stringify(repeats)}`);
          }
          // The first repeat comes one delay after the burst's centre at 0.51 s.
          assert.ok(Math.abs(repeats[0].at - 0.76) < 0.002, JSON.stringify(repeats));
        });

        it("low-passes white noise below the knob's middle and passes it at the middle", async () => {
          const levels = await page.evaluate(async () => {
            const { offlineRig } = window.musicTest;
            const rms = async (knob) => {
              const rig = offlineRig({ seconds: 1, channels: 1 });
              const rate = rig.context.sampleRate;
              const noise = rig.context.createBuffer(1, rate, rate);
              let seed = 7;
              const data = noise.getChannelData(0);
              for (let i = 0; i < data.length; i++) {
                seed = (seed * 1103515245 + 12345) % 2 ** 31;
                data[i] = (seed / 2 ** 31) * 1.2 - 0.6;
              }
              const filter = rig.player.getFilterNode();
              if (knob !== null) rig.player.setFilter(knob);
              const source = rig.context.createBufferSource();
              source.buffer = noise;
              source.connect(knob === null ? rig.context.destination : filter);
              filter.connect(rig.context.destination);
              source.start(0);
              const [output] = await rig.render();
              // After the cutoff's glide has settled.
              const tail = output.slice(rate * 0.4);
              return Math.sqrt(tail.reduce((sum, v) => sum + v * v, 0) / tail.length);
            };
            const dry = await rms(null);
            return {
              middle: (await rms(0.5)) / dry,
              quarter: (await rms(0.25)) / dry,
              bottom: (await rms(0)) / dry,
            };
          });
          assert.ok(Math.abs(levels.middle - 1) < 0.02, JSON.stringify(levels));
          // A 1095 Hz low-pass keeps about sqrt(1095 / 24000) of white noise's level.
          assert.ok(levels.quarter > 0.15 && levels.quarter < 0.35, JSON.stringify(levels));
          assert.ok(levels.bottom < 0.1, JSON.stringify(levels));
        });

        it("flushes echo-out's repeats on pause, and keeps flanger resonance below full scale", async () => {
          const result = await page.evaluate(async () => {
            const { offlineRig } = window.musicTest;
            const { MusicEffects } = window.zelvanoMusic;
            const rate = 48000;
            const peakOf = (samples, from, to) =>
              Math.max(
                ...samples.slice(Math.round(from * rate), Math.round(to * rate)).map(Math.abs),
              );

            // A 1.2 s track of a 300 Hz tone at 0.5, echo-out switched on at 0.6 s, paused at 1.2 s.
            const rig = offlineRig({ seconds: 2.4, channels: 1 });
            const track = rig.context.createBuffer(1, rate * 2, rate);
            const data = track.getChannelData(0);
            for (let i = 0; i < data.length; i++)
              data[i] = 0.5 * Math.sin((2 * Math.PI * 300 * i) / rate);
            rig.player.buffer = track;
            rig.player.track = { id: "tone", durationSec: 2, bpm: 120 };
            rig.player.setEffectType("echo-out");
            rig.player.setEffectBeat(1);
            rig.player.setEffectDepth(0.5);
            rig.player.play(true);
            rig.at(0.6, () => rig.player.setEffectEnabled(true));
            rig.at(1.2, () => rig.player.pause(true));
            const [echoOut] = await rig.render();

            // Flanger at depth 1: feedback 0.9, a comb that resonates far above its input.
            const loud = offlineRig({ seconds: 1, channels: 1 });
            const effects = new MusicEffects(loud.context);
            effects.outputNode.connect(loud.context.destination);
            effects.setEffectType("flanger");
            effects.setDepth(1);
            effects.setEnabled(true);
            const oscillator = loud.context.createOscillator();
            oscillator.frequency.value = 200;
            const level = loud.context.createGain();
            level.gain.value = 0.7;
            oscillator.connect(level).connect(effects.getInputNode());
            oscillator.start(0);
            const [flanged] = await loud.render();
            return {
              playing: peakOf(echoOut, 0.3, 0.6),
              repeating: peakOf(echoOut, 0.9, 1.2),
              afterPause: peakOf(echoOut, 1.25, 2.4),
              flangerPeak: peakOf(flanged, 0.2, 1),
            };
          });
          // Echo-out cuts the track and lets the line's content repeat until the pause.
          assert.ok(result.playing > 0.4, JSON.stringify(result));
          assert.ok(result.repeating > 0.1, JSON.stringify(result));
          assert.ok(result.afterPause < 0.001, JSON.stringify(result));
          assert.ok(result.flangerPeak < 0.9, JSON.stringify(result));
        });
      });
    }
  });
}
