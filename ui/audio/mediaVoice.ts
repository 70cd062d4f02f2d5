// A clip the audio graph cannot decode, played through a media element straight to the output.

import { classifyMediaReference } from "../lib/mediaReference";
import { assetUrlOf, loadableUrl, mediaElementLoads } from "../runtime/assetUrl";
import { isHostRuntime } from "../runtime/host";
import type { MediaReference } from "../lib/mediaTypes";

export interface MediaVoiceOptions {
  volume: number;
  playbackRate: number;
  loop: boolean;
}

export interface MediaVoiceEvents {
  /** The element knows how long one pass lasts at its rate, in milliseconds. */
  onDuration(ms: number): void;
  /** It ended, could not load, or refused to start: it will make no more sound. */
  onFinished(): void;
}

/** A playing media element; `stop` silences it and frees what it holds, and may be repeated. */
export interface MediaVoice {
  stop(): void;
}

/** Rates every media element plays; outside them an element refuses the rate with a throw. */
export const MEDIA_RATE_RANGE = { min: 0.0625, max: 16 } as const;

/**
 * The level and rate an element takes: a volume within 0..1 and a rate within
 * `MEDIA_RATE_RANGE`; one that is no number at all plays as 1.
 */
export function mediaElementLevels({ volume, playbackRate }: MediaVoiceOptions) {
  const within = (value: number, min: number, max: number) =>
    Number.isFinite(value) ? Math.min(max, Math.max(min, value)) : 1;
  return {
    volume: within(volume, 0, 1),
    playbackRate: within(playbackRate, MEDIA_RATE_RANGE.min, MEDIA_RATE_RANGE.max),
  };
}

/**
 * Starts the element at once. A data: URL, and a file the element cannot open by its address
 * (an asset address in the window), plays from a blob of its bytes.
 */
export function startMediaVoice(
  reference: MediaReference,
  options: MediaVoiceOptions,
  events: MediaVoiceEvents,
): MediaVoice {
  const element = new Audio();
  element.crossOrigin = "anonymous";
  const levels = mediaElementLevels(options);
  element.volume = levels.volume;
  // Loading a source resets the rate to the default one, so the pitch goes in both.
  element.defaultPlaybackRate = levels.playbackRate;
  element.playbackRate = levels.playbackRate;
  element.loop = options.loop;
  let objectUrl: string | null = null;
  let stopped = false;

  const finish = () => {
    if (!stopped) events.onFinished();
  };
  element.addEventListener("ended", finish);
  element.addEventListener("error", finish);
  element.addEventListener("durationchange", () => {
    const seconds = element.duration;
    if (Number.isFinite(seconds) && seconds > 0 && element.playbackRate > 0) {
      events.onDuration((seconds / element.playbackRate) * 1000);
    }
  });

  const begin = (url: string) => {
    // A voice stopped while its bytes were converting must not start after all.
    if (stopped) return;
    element.src = url;
    element.play().catch(finish);
  };

  const kind = classifyMediaReference(reference);
  const url = kind === "path" && isHostRuntime ? assetUrlOf(reference) : loadableUrl(reference);
  if (kind === "data" || !mediaElementLoads(url)) {
    fetch(url)
      .then((response) => (response.ok ? response.blob() : Promise.reject(response.status)))
      .then(
        (blob) => {
          if (stopped) return;
          objectUrl = URL.createObjectURL(blob);
          begin(objectUrl);
        },
        () => begin(url),
      );
  } else {
    begin(url);
  }

  return {
    stop() {
      stopped = true;
      element.pause();
      element.removeAttribute("src");
      element.load();
      if (objectUrl !== null) URL.revokeObjectURL(objectUrl);
      objectUrl = null;
    },
  };
}
