// The player's listener for the page's whole life: it loads what a queue advance announces,
// keeps the stores in step with the player, and pushes the queue and transition settings in.
// It lives outside every view, so the music advances whichever view is open.

import { create } from "zustand";
import { useCues } from "../state/cues";
import { useLibrary } from "../state/library";
import { usePlaylists } from "../state/playlists";
import { useSettings } from "../state/settings";
import type { MusicPlayer } from "./musicPlayer";
import { toQueuedPlayerTrack } from "./playerTrack";
import type { PlayerState, PlayerTrack } from "./playerTypes";
import { preloadTrackBuffer } from "./trackBuffers";

/** A manual Next in "fade" mode fades the track this long... */
const FADE_ADVANCE_SECONDS = 2;
/** ...and loads the next one this many milliseconds later, over the fade's end. */
const FADE_ADVANCE_LOAD_MS = 1900;

/** What the deck shows of the player, kept current by the controller. */
export interface PlayerStatus {
  state: PlayerState;
  currentTime: number;
  track: PlayerTrack | null;
  duration: number;
  /** The last load error, cleared by the next track change. */
  error: string | null;
}

export const usePlayerStatus = create<PlayerStatus>(() => ({
  state: "stopped",
  currentTime: 0,
  track: null,
  duration: 0,
  error: null,
}));

type ControlledPlayer = Pick<
  MusicPlayer,
  | "load"
  | "getState"
  | "getTrack"
  | "getCurrentTime"
  | "fadeOut"
  | "setFilter"
  | "setQueue"
  | "setTransitionMode"
  | "setEventHandlers"
>;

/**
 * Loads a library track into the player with autoplay, then reads the next queue entry ahead.
 * An id with no library track loads nothing.
 */
export async function loadAndPlay(player: ControlledPlayer, trackId: string): Promise<void> {
  const track = useLibrary.getState().tracks.find((candidate) => candidate.id === trackId);
  if (!track) return;
  useLibrary.getState().select(trackId);
  await player.load(toQueuedPlayerTrack(track), true);
  const { queue, queueIndex } = usePlaylists.getState();
  if (queueIndex < 0 || queueIndex + 1 >= queue.length) return;
  const following = useLibrary.getState().tracks.find((t) => t.id === queue[queueIndex + 1]);
  if (following?.url) void preloadTrackBuffer(following.url);
}

/** Installs the player's listener and the store pushes; gives the function that removes them. */
export function startPlayerController(player: ControlledPlayer): () => void {
  const timers = new Set<ReturnType<typeof setTimeout>>();

  const onQueueAdvance = (trackId: string, index: number, manual: boolean) => {
    usePlaylists.getState().setQueueIndex(index);
    const { autoNext, transitionMode } = useSettings.getState();
    if (manual && !autoNext) return;
    if (manual && transitionMode === "fade") {
      player.fadeOut(FADE_ADVANCE_SECONDS);
      const timer = setTimeout(() => {
        timers.delete(timer);
        void loadAndPlay(player, trackId);
      }, FADE_ADVANCE_LOAD_MS);
      timers.add(timer);
      return;
    }
    void loadAndPlay(player, trackId);
  };

  player.setEventHandlers({
    onStateChange: (state) => {
      usePlayerStatus.setState({ state });
      usePlaylists.getState().setIsPlaying(state === "playing");
    },
    onTimeUpdate: (seconds) => usePlayerStatus.setState({ currentTime: seconds }),
    onTrackChange: (track) => {
      usePlayerStatus.setState({ track, duration: track.durationSec || 0, error: null });
      useCues.getState().setCurrentTrackId(track.id || null);
      // A new track starts dry and unfiltered.
      useSettings.getState().set("effectOn", false);
      player.setFilter(0.5);
    },
    onQueueAdvance,
    onError: (message) => {
      console.warn("Music player:", message);
      usePlayerStatus.setState({ error: message });
    },
  });

  const track = player.getTrack();
  usePlayerStatus.setState({
    state: player.getState(),
    currentTime: player.getCurrentTime(),
    track,
    duration: track?.durationSec ?? 0,
  });

  const pushQueue = () => {
    const { queue, queueIndex } = usePlaylists.getState();
    player.setQueue(queue, queueIndex);
  };
  const pushTransition = () => {
    const { transitionMode, transitionDuration } = useSettings.getState();
    player.setTransitionMode(transitionMode, transitionDuration);
  };
  pushQueue();
  pushTransition();
  const unsubscribeQueue = usePlaylists.subscribe((state, previous) => {
    if (state.queue !== previous.queue || state.queueIndex !== previous.queueIndex) pushQueue();
  });
  const unsubscribeSettings = useSettings.subscribe((state, previous) => {
    if (
      state.transitionMode !== previous.transitionMode ||
      state.transitionDuration !== previous.transitionDuration
    ) {
      pushTransition();
    }
  });

  return () => {
    unsubscribeQueue();
    unsubscribeSettings();
    for (const timer of timers) clearTimeout(timer);
    player.setEventHandlers({});
  };
}
