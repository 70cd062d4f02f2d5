// The operator's fade-out of the music: the playing track falls to silence over two seconds,
// then the player stops. The fade runs on the track's own gain, never on the music volume, so
// the next track starts at the operator's level; the duck stage is told of it, so pads
// pressed meanwhile neither duck the fading music further nor lift it again.

/** What the fade needs of the music player. */
export interface FadingPlayer {
  /** The track's gain down to 0 over `seconds`; the track keeps playing, silent. */
  fadeOut(seconds: number): void;
  stop(): void;
  getState(): string;
  /** The audio-clock time of the last (re)start of playback; a new start changes it. */
  readonly startedAt: number;
  /** How many loads have begun; a track still being read counts as started. */
  readonly loadsBegun: number;
}

/** The music bus's duck stage, which composes with a fade it knows of. */
export interface FadeAwareDuck {
  musicFadeStarted(seconds: number): void;
  musicFadeEnded(): void;
}

export const FADE_OUT_SECONDS = 2;

export interface MusicFade {
  /** Starts a fade, replacing one that runs; nothing while the page has no music bus. */
  fadeOut(): void;
  /** Drops a running fade, so its end stops nothing. */
  cancel(): void;
  /** True while a fade has not yet stopped the music. */
  readonly running: boolean;
}

/**
 * `player` gives the music player once the music bus exists, else null. The timer is kept so
 * a new play, stop or fade can drop it; a track started meanwhile from anywhere (the deck, a
 * cue jump) is not stopped by it either.
 */
export function createMusicFade(player: () => FadingPlayer | null, duck: FadeAwareDuck): MusicFade {
  let timer: ReturnType<typeof setTimeout> | null = null;

  const dropTimer = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  return {
    fadeOut() {
      const target = player();
      if (!target) return;
      dropTimer();
      target.fadeOut(FADE_OUT_SECONDS);
      if (target.getState() === "playing") duck.musicFadeStarted(FADE_OUT_SECONDS);
      const fadedStart = target.startedAt;
      const fadedLoads = target.loadsBegun;
      timer = setTimeout(() => {
        timer = null;
        duck.musicFadeEnded();
        // A Stop would also cancel a track the operator started meanwhile that is still read.
        if (target.startedAt === fadedStart && target.loadsBegun === fadedLoads) target.stop();
      }, FADE_OUT_SECONDS * 1000);
    },
    cancel() {
      if (timer !== null) duck.musicFadeEnded();
      dropTimer();
    },
    get running() {
      return timer !== null;
    },
  };
}
