// The music player engine: the page's player, its track buffers, peaks and controller.

export { buildOverviewPeaks, buildZoomPeaks } from "./peaks";
export type { WaveformPeaks } from "./peaks";
export { MusicEffects } from "./musicEffects";
export { MusicPlayer } from "./musicPlayer";
export type { PlayerDeps } from "./musicPlayer";
export { musicPlayer } from "./player";
export {
  applyFilter,
  loadAndPlay,
  loadErrorLine,
  startPlayerController,
  usePlayerStatus,
} from "./playerController";
export type { PlayerStatus } from "./playerController";
export { toPlayerTrack } from "./playerTrack";
export type {
  CueRecord,
  LoopRecord,
  PlayerEvents,
  PlayerState,
  PlayerTrack,
  RepeatMode,
  TransitionMode,
} from "./playerTypes";
export { preloadTrackBuffer, trackBuffers } from "./trackBuffers";
export { loadTrackBufferForView } from "./viewBuffer";
