// The player's listener for the page's whole life: it loads what a queue advance announces,
// keeps the stores in step with the player, and pushes the queue and transition settings in.
// It lives outside every view, so the music advances whichever view is open.

import { create } from "zustand";
import { findAutoLoop, useCues, type Loop } from "../state/cues";
import { useLibrary } from "../state/library";
import { usePlaylists } from "../state/playlists";
import { useSettings } from "../state/settings";
import type { MusicPlayer } from "./musicPlayer";
import { snapFilterValue } from "./effectMath";
import { toPlayerTrack } from "./playerTrack";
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
  /** The deck's error line for the last track that failed to load; cleared by a track change. */
  error: string | null;
  /** False while the installed track has no decoded audio: Play cannot start it. */
  playable: boolean;
  /** The DJ filter's knob value, 0.5 when the filter is off. */
  filter: number;
}

export const usePlayerStatus = create<PlayerStatus>(() => ({
  state: "stopped",
  currentTime: 0,
  track: null,
  duration: 0,
  error: null,
  playable: false,
  filter: 0.5,
}));

/** The error line for a track that could not be loaded. */
export const loadErrorLine = (title: string) => `Could not load ${title}`;

type ControlledPlayer = Pick<
  MusicPlayer,
  | "load"
  | "getState"
  | "getTrack"
  | "getCurrentTime"
  | "getBuffer"
  | "getFilter"
  | "fadeOut"
  | "setFilter"
  | "markNextEntry"
  | "setLoopRegion"
  | "clearLoop"
  | "setEffectType"
  | "setEffectDepth"
  | "setEffectBeat"
  | "setEffectEnabled"
  | "setQueue"
  | "setTransitionMode"
  | "setEventHandlers"
>;

/** The load a faded Next still has to start; any newer load or the controller's end drops it. */
let pendingFadeLoad: ReturnType<typeof setTimeout> | null = null;
/** The track of the newest load, named by the error line when that load fails. */
let requestedTrack: PlayerTrack | null = null;

/** Drops a faded Next's delayed load; true when there was one. */
function cancelPendingFadeLoad(): boolean {
  if (pendingFadeLoad === null) return false;
  clearTimeout(pendingFadeLoad);
  pendingFadeLoad = null;
  return true;
}

/**
 * Loads a library track into the player with autoplay, then reads the next queue entry ahead.
 * An id with no library track loads nothing. Every view that starts a track goes through here,
 * so each load cancels a faded Next's delayed load and names itself for the error line.
 */
export async function loadAndPlay(player: ControlledPlayer, trackId: string): Promise<void> {
  cancelPendingFadeLoad();
  const track = useLibrary.getState().tracks.find((candidate) => candidate.id === trackId);
  if (!track) return;
  useLibrary.getState().select(trackId);
  const playerTrack = toPlayerTrack(track);
  requestedTrack = playerTrack;
  await player.load(playerTrack, true);
  const { queue, queueIndex } = usePlaylists.getState();
  if (queueIndex < 0 || queueIndex + 1 >= queue.length) return;
  const following = useLibrary.getState().tracks.find((t) => t.id === queue[queueIndex + 1]);
  if (following?.url) void preloadTrackBuffer(following.url);
}

/** Sets the DJ filter from its knob; a value near the middle switches it off exactly. */
export function applyFilter(player: Pick<MusicPlayer, "setFilter">, value: number): void {
  const filter = snapFilterValue(value);
  player.setFilter(filter);
  usePlayerStatus.setState({ filter });
}

/** Installs the player's listener and the store pushes; gives the function that removes them. */
export function startPlayerController(player: ControlledPlayer): () => void {
  const onQueueAdvance = (trackId: string, index: number, manual: boolean) => {
    usePlaylists.getState().setQueueIndex(index);
    const { autoNext, transitionMode } = useSettings.getState();
    if (manual && !autoNext) {
      // The chosen entry waits: the end of the playing track plays it rather than the one after.
      player.markNextEntry();
      return;
    }
    if (manual && transitionMode === "fade") {
      player.fadeOut(FADE_ADVANCE_SECONDS);
      cancelPendingFadeLoad();
      pendingFadeLoad = setTimeout(() => {
        pendingFadeLoad = null;
        void loadAndPlay(player, trackId);
      }, FADE_ADVANCE_LOAD_MS);
      return;
    }
    void loadAndPlay(player, trackId);
  };

  player.setEventHandlers({
    onStateChange: (state) => {
      // Stop means stop: a faded Next's load must not start the music again. The entry it
      // chose stays next, as a Next without automatic advance leaves it.
      if (state === "stopped" && cancelPendingFadeLoad()) player.markNextEntry();
      usePlayerStatus.setState({ state });
      usePlaylists.getState().setIsPlaying(state === "playing");
    },
    onTimeUpdate: (seconds) => usePlayerStatus.setState({ currentTime: seconds }),
    onTrackChange: (track) => {
      usePlayerStatus.setState({
        track,
        duration: track.durationSec || 0,
        error: null,
        playable: player.getBuffer() !== null,
      });
      useCues.getState().setCurrentTrackId(track.id || null);
      // A new track starts dry and unfiltered.
      useSettings.getState().set("effectOn", false);
      applyFilter(player, 0.5);
    },
    onQueueAdvance,
    onError: (message) => {
      console.warn("Music player:", message);
      // A failed plain load leaves its track installed without audio; a failed crossfade
      // leaves the old track playing, so the failed one is the one last asked for.
      const failed = player.getBuffer() === null ? player.getTrack() : requestedTrack;
      usePlayerStatus.setState({ error: loadErrorLine(failed?.title || "track") });
    },
  });

  const track = player.getTrack();
  const state = player.getState();
  usePlayerStatus.setState({
    state,
    currentTime: player.getCurrentTime(),
    track,
    duration: track?.durationSec ?? 0,
    playable: player.getBuffer() !== null,
    filter: player.getFilter(),
  });
  // A stored "playing" from an earlier run is not true of this one.
  usePlaylists.getState().setIsPlaying(state === "playing");

  const pushQueue = () => {
    const { queue, queueIndex } = usePlaylists.getState();
    player.setQueue(queue, queueIndex);
  };
  const pushTransition = () => {
    const { transitionMode, transitionDuration } = useSettings.getState();
    player.setTransitionMode(transitionMode, transitionDuration);
  };
  // The loop region follows the current track's auto loop: made, remade, removed, or another
  // track current. Kept here, so a track the queue brings in while the deck is away gets its own.
  let followedLoop: { trackId: string | null; loop: Loop | undefined } | null = null;
  const followAutoLoop = () => {
    const trackId = player.getTrack()?.id || null;
    const loops = trackId === null ? undefined : useCues.getState().loopsByTrack[trackId];
    const loop = findAutoLoop(loops);
    if (followedLoop?.trackId === trackId && followedLoop.loop === loop) return;
    followedLoop = { trackId, loop };
    if (loop) player.setLoopRegion(loop);
    else player.clearLoop();
  };
  const pushEffects = () => {
    const { effectType, effectDepth, effectBeat, effectOn } = useSettings.getState();
    player.setEffectType(effectType);
    player.setEffectDepth(effectDepth);
    player.setEffectBeat(effectBeat);
    player.setEffectEnabled(effectOn);
  };
  pushQueue();
  pushTransition();
  pushEffects();
  followAutoLoop();
  // After the change that moved it has run: a load announces its track before it starts the
  // track (or its crossfade), and the region belongs to the new source, not the outgoing one.
  let stopped = false;
  const unsubscribeCues = useCues.subscribe(() =>
    queueMicrotask(() => {
      if (!stopped) followAutoLoop();
    }),
  );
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
    unsubscribeCues();
    stopped = true;
    cancelPendingFadeLoad();
    player.setEventHandlers({});
  };
}
