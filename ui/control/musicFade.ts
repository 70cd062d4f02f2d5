// The operator's fade-out of the music: the music falls to silence over two seconds, then the
// player stops and the music comes back to the operator's level for the next track.

/** Where the fade is applied: a gain stage of the music bus apart from the volume. */
export interface FadeStage {
  context: BaseAudioContext;
  gain: AudioParam;
}

export const FADE_OUT_SECONDS = 2;

export interface MusicFade {
  /** Starts a fade, replacing one that runs; nothing before the music bus exists. */
  fadeOut(): void;
  /** Drops a running fade and brings the stage back at once; nothing when none runs. */
  cancel(): void;
  /** True while a fade has not yet stopped the music. */
  readonly running: boolean;
}

/**
 * `stage` gives the fade stage, or null before the mixer is built. The stage is never the
 * music volume, so the operator's level survives the fade; the timer is kept so a new play,
 * stop or fade can drop it, and a track started during a fade is not stopped by it.
 */
export function createMusicFade(stage: () => FadeStage | null, stopMusic: () => void): MusicFade {
  let timer: ReturnType<typeof setTimeout> | null = null;

  const restore = () => {
    const current = stage();
    if (!current) return;
    const t = current.context.currentTime;
    current.gain.cancelScheduledValues(t);
    current.gain.setValueAtTime(1, t);
  };

  const clearTimer = () => {
    if (timer === null) return false;
    clearTimeout(timer);
    timer = null;
    return true;
  };

  return {
    fadeOut() {
      const current = stage();
      if (!current) return;
      clearTimer();
      const { context, gain } = current;
      const t = context.currentTime;
      gain.cancelScheduledValues(t);
      gain.setValueAtTime(gain.value, t);
      gain.linearRampToValueAtTime(0, t + FADE_OUT_SECONDS);
      timer = setTimeout(() => {
        timer = null;
        stopMusic();
        restore();
      }, FADE_OUT_SECONDS * 1000);
    },
    cancel() {
      if (clearTimer()) restore();
    },
    get running() {
      return timer !== null;
    },
  };
}
