// Transitions between tracks: when the playing track hands over to the next, and the outgoing
// source that fades to silence beside the incoming one.

import type { RepeatMode } from "./playerMath";
import type { TransitionMode } from "./playerTypes";
import { stopQuietly } from "../audio/quietNodes";

const CROSSFADE_CLEANUP_PAD = 0.05;

/** A linear ramp from wherever the gain is now, dropping what was scheduled after now. */
export function fadeGainTo(gain: GainNode, target: number, duration: number, t: number): void {
  gain.gain.cancelScheduledValues(t);
  gain.gain.setValueAtTime(gain.gain.value, t);
  gain.gain.linearRampToValueAtTime(target, t + duration);
}

/** A linear ramp from 0 up to `target`, dropping what was scheduled after now. */
export function fadeGainUp(gain: GainNode, target: number, duration: number, t: number): void {
  gain.gain.cancelScheduledValues(t);
  gain.gain.setValueAtTime(0, t);
  gain.gain.linearRampToValueAtTime(target, t + duration);
}

export class Crossfader {
  mode: TransitionMode = "none";
  duration = 2;
  /** Set once the playing track's transition has begun (or a load replaces it). */
  started = false;
  private oldSource: AudioBufferSourceNode | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly context: () => BaseAudioContext) {}

  /** True when a track with `remaining` seconds left should hand over to the next entry now. */
  due(remaining: number, queueLength: number, repeat: RepeatMode): boolean {
    return (
      this.mode !== "none" &&
      !this.started &&
      repeat !== "one" &&
      queueLength > 0 &&
      remaining > 0 &&
      remaining <= this.duration
    );
  }

  /** Hands a pair to the outgoing slot, which fades it to silence and then stops it. */
  fadeOut(source: AudioBufferSourceNode, gain: GainNode, duration: number): void {
    source.onended = null;
    fadeGainTo(gain, 0, duration, this.context().currentTime);
    // A pair still fading out is cut: only one outgoing pair at a time.
    this.drop();
    this.oldSource = source;
    this.timer = setTimeout(
      () => {
        stopQuietly(source);
        if (this.oldSource === source) this.oldSource = null;
      },
      (duration + CROSSFADE_CLEANUP_PAD) * 1000,
    );
  }

  /** Cuts the outgoing source at once. */
  drop(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    stopQuietly(this.oldSource);
    this.oldSource = null;
  }
}
