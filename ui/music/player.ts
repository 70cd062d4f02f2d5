// The page's one music player, playing into the music bus of the shared audio graph.

import { getAudioContext } from "../audio/audioContext";
import { mixer } from "../audio/mixer";
import { setMusicStop } from "../audio/musicStop";
import { sfxEngine } from "../audio/sfxEngine";
import { useLibrary } from "../state/library";
import { forwardEffectsTo } from "../state/settings";
import { MusicPlayer } from "./musicPlayer";
import { detectTempo } from "./tempo";
import { trackBuffers } from "./trackBuffers";

export const musicPlayer = new MusicPlayer({
  context: getAudioContext,
  musicInput: () => mixer.musicInput(),
  stopAllSfx: (fade) => sfxEngine.stopAllSfx(fade),
  loadBuffer: (url) => trackBuffers.load(url),
  detectTempo,
  writeTempo: (trackId, bpm) => useLibrary.getState().updateTrack(trackId, { bpm }),
});

// A kill or drop pad stops this player.
setMusicStop(() => musicPlayer.stop());

// The settings store hands effect changes to the player before storing them.
forwardEffectsTo(musicPlayer);
