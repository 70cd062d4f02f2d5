// Test-only bundle entry: puts the pad audio modules on the page for tests and benchmarks.
import { getAudioContext } from "../../ui/audio/audioContext";
import { mixer } from "../../ui/audio/mixer";
import { createMusicFade } from "../../ui/control/musicFade";
import { MusicPlayer } from "../../ui/music/musicPlayer";
import { DECODE_FAILED, loadAudioBuffer, readAudioBytes } from "../../ui/audio/audioLoader";
import { padKey } from "../../ui/audio/padKey";
import { SfxEngine, sfxEngine } from "../../ui/audio/sfxEngine";
import { assetUrlOf } from "../../ui/runtime/assetUrl";
import { offlineRender, sleep, waitFor } from "./offlineRender";

window.zelvanoPads = {
  assetUrlOf,
  createMusicFade,
  DECODE_FAILED,
  getAudioContext,
  loadAudioBuffer,
  mixer,
  MusicPlayer,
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
  return {
    context,
    engine,
    async decode(url) {
      return context.decodeAudioData(await (await fetch(url)).arrayBuffer());
    },
    ...offlineRender(context),
  };
}

window.padsTest = { offlineRig, sleep, waitFor };
