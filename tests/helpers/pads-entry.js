// Test-only bundle entry: puts the pad audio modules on the page for tests and benchmarks.
import { getAudioContext } from "../../ui/audio/audioContext";
import { mixer } from "../../ui/audio/mixer";
import { DECODE_FAILED, loadAudioBuffer, readAudioBytes } from "../../ui/pads/audioLoader";
import { padKey } from "../../ui/pads/padKey";
import { SfxEngine, sfxEngine } from "../../ui/pads/sfxEngine";
import { assetUrlOf } from "../../ui/runtime/assetUrl";

window.zelvanoPads = {
  assetUrlOf,
  DECODE_FAILED,
  getAudioContext,
  loadAudioBuffer,
  mixer,
  padKey,
  readAudioBytes,
  SfxEngine,
  sfxEngine,
};

/**
 * An engine on a fresh OfflineAudioContext. `at(time, action)` runs `action` (it may be async)
 * while rendering is held at `time`; `render()` renders and gives every output channel as an
 * array, or throws the first error an action raised.
 */
function offlineRig({ seconds, sampleRate, channels = 2 }) {
  const context = new OfflineAudioContext(channels, Math.round(seconds * sampleRate), sampleRate);
  const engine = new SfxEngine(() => context);
  engine.init();
  let failure = null;
  return {
    context,
    engine,
    async decode(url) {
      return context.decodeAudioData(await (await fetch(url)).arrayBuffer());
    },
    at(time, action) {
      context.suspend(time).then(async () => {
        try {
          await action();
        } catch (error) {
          failure ??= error;
        }
        await context.resume();
      });
    },
    async render() {
      const rendered = await context.startRendering();
      if (failure) throw failure;
      return Array.from({ length: rendered.numberOfChannels }, (_, channel) =>
        Array.from(rendered.getChannelData(channel)),
      );
    },
  };
}

const sleep = (ms) => new Promise((later) => setTimeout(later, ms));

/** Resolves once `check` is true, asked every 10 ms; gives up after 10 s. */
async function waitFor(check, what) {
  const deadline = performance.now() + 10_000;
  while (!check()) {
    if (performance.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await sleep(10);
  }
}

window.padsTest = { offlineRig, sleep, waitFor };
