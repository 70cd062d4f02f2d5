// Records the music player takes and reports.

import type { Cue, Loop } from "../state/cues";
import type { MediaReference } from "../lib/mediaTypes";
import type { TransitionMode } from "../state/settings";
import type { RepeatMode } from "./playerMath";

export type { RepeatMode, TransitionMode };
export type PlayerState = "stopped" | "playing" | "paused";

/** What `load` takes. The player keeps this very record and writes its duration and tempo. */
export interface PlayerTrack {
  id: string;
  title: string;
  artist: string;
  album: string;
  /** 0 when unknown; the decoded duration once loaded. */
  durationSec: number;
  category: string;
  /** 0 when unknown: the tempo is then detected in the background. */
  bpm: number;
  key: string;
  url: MediaReference;
  /** A track without a source gets no audio. */
  source?: string;
  /** Seconds to the first beat; read and written by the deck's views, never by the player. */
  gridOffset?: number;
}

/** The player's listener; every member is optional. */
export interface PlayerEvents {
  onStateChange?: (state: PlayerState) => void;
  onTimeUpdate?: (seconds: number) => void;
  onTrackChange?: (track: PlayerTrack) => void;
  onQueueAdvance?: (trackId: string, index: number, manual: boolean) => void;
  onTrackEnd?: () => void;
  onError?: (message: string) => void;
}

/** A loop region as the cues store keeps it; the player reads `start` and `end`. */
export type LoopRecord = Loop;

/** A cue; the player reads only `time`. */
export type CueRecord = Pick<Cue, "time">;

export const TRACK_NOT_FOUND = "Track buffer not found";
