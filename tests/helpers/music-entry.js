// Test-only bundle entry: puts the music engine's modules on a page for tests and benchmarks,
// with rigs that build a player on the page's live context or on an OfflineAudioContext.
import { persistUserAudio } from "../../ui/bridge/userAudio";
import { MusicEffects } from "../../ui/music/musicEffects";
import { MusicPlayer } from "../../ui/music/musicPlayer";
import { buildOverviewPeaks, buildZoomPeaks } from "../../ui/music/peaks";
import { detectTempo } from "../../ui/music/tempo";
import { TrackBufferCache } from "../../ui/music/trackBuffers";
import { getAudioContext } from "../../ui/audio/audioContext";
import { Mixer } from "../../ui/audio/mixer";
import { SfxEngine } from "../../ui/audio/sfxEngine";
import { assetUrlOf } from "../../ui/runtime/assetUrl";
import { offlineRender, sleep, waitFor } from "./offlineRender";

/** Waits up to 15 s: a decode or a tempo analysis may be slow on a busy machine. */
const waitLong = (check, what) => waitFor(check, what, 15_000);

/** Every event the player fires, in order, as [name, ...arguments]. */
function recordEvents(player, extra = {}) {
  const log = [];
  const record =
    (name) =>
    (...args) => {
      log.push([name, ...args]);
      extra[name]?.(...args);
    };
  player.setEventHandlers({
    onStateChange: record("onStateChange"),
    onTimeUpdate: record("onTimeUpdate"),
    onTrackChange: (track) => record("onTrackChange")(track.id),
    onQueueAdvance: record("onQueueAdvance"),
    onTrackEnd: record("onTrackEnd"),
    onError: record("onError"),
  });
  return log;
}

/** A PlayerTrack for a file; `bpm` 0 asks for tempo detection. */
function trackOf(id, url, bpm = 120) {
  return {
    id,
    title: id,
    artist: "",
    album: "",
    durationSec: 0,
    category: "user",
    bpm,
    key: "",
    url,
    source: "user",
  };
}

/** A player on the page's live context playing into a mixer of its own, beside a pad engine. */
function liveRig() {
  const context = getAudioContext();
  const mixer = new Mixer(() => context);
  const pads = new SfxEngine(() => context, mixer);
  const buffers = new TrackBufferCache({ context: () => context });
  const tempos = [];
  const player = new MusicPlayer({
    context: () => context,
    musicInput: () => mixer.musicInput(),
    stopAllSfx: (fade) => pads.stopAllSfx(fade),
    loadBuffer: (url) => buffers.load(url),
    detectTempo,
    writeTempo: (id, bpm) => tempos.push([id, bpm]),
  });
  const analyser = mixer.build().masterAnalyser;
  const samples = new Float32Array(analyser.fftSize);
  /** The master output's peak over the analyser's last window. */
  const level = () => {
    analyser.getFloatTimeDomainData(samples);
    let peak = 0;
    for (const v of samples) peak = Math.max(peak, Math.abs(v));
    return peak;
  };
  /**
   * Master peaks every `ms` until `until()` or `seconds` of the context's time pass, with the
   * time each was taken: a starved context plays less than the wall clock shows.
   */
  async function watchLevels(seconds, ms = 20, until = () => false) {
    const levels = [];
    const end = context.currentTime + seconds;
    while (context.currentTime < end && !until()) {
      levels.push({ at: context.currentTime, level: level() });
      await sleep(ms);
    }
    return levels;
  }
  /** Resolves once the context has played `seconds` more, however long that takes here. */
  const played = (seconds) => {
    const end = context.currentTime + seconds;
    return waitLong(() => context.currentTime >= end, `${seconds} s of the audio context`);
  };
  return { context, mixer, buffers, player, tempos, level, watchLevels, played };
}

/**
 * A player or effect chain on a fresh OfflineAudioContext; `loadBuffer(context, url)` may
 * stand in for the track cache. `at(time, action)` runs `action`
 * while rendering is held at `time`; `render()` gives every output channel as an array.
 */
function offlineRig({ seconds, sampleRate = 48000, channels = 2, loadBuffer = null }) {
  const context = new OfflineAudioContext(channels, Math.round(seconds * sampleRate), sampleRate);
  const buffers = new TrackBufferCache({ context: () => context });
  // Offline time does not follow the page's frames: the test runs them with `frame()`, on a
  // page clock that is the audio clock.
  const pending = new Map();
  let nextFrame = 0;
  const player = new MusicPlayer({
    context: () => context,
    musicInput: () => null,
    stopAllSfx: () => {},
    loadBuffer: loadBuffer ? (url) => loadBuffer(context, url) : (url) => buffers.load(url),
    detectTempo: async () => 0,
    writeTempo: () => {},
    requestFrame: (callback) => {
      pending.set(++nextFrame, callback);
      return nextFrame;
    },
    cancelFrame: (id) => pending.delete(id),
    now: () => context.currentTime * 1000,
  });
  return {
    context,
    buffers,
    player,
    /** Runs the display-frame callbacks the player has asked for. */
    frame() {
      const due = [...pending.values()];
      pending.clear();
      for (const callback of due) callback();
    },
    ...offlineRender(context),
  };
}

window.zelvanoMusic = {
  assetUrlOf,
  buildOverviewPeaks,
  buildZoomPeaks,
  detectTempo,
  getAudioContext,
  MusicEffects,
  MusicPlayer,
  persistUserAudio,
  TrackBufferCache,
};
window.musicTest = { liveRig, offlineRig, recordEvents, sleep, trackOf, waitFor: waitLong };
