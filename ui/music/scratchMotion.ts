// The motion of a scratch, apart from the audio graph: the drag's smoothed velocity, when the
// voice turns round, how fast it plays and whether it is heard.

import { clamp } from "../lib/helpers";

const SMOOTHING_KEPT = 0.3;
const STILL_VELOCITY = 0.01;
/** Jitter below this speed does not turn the voice round. */
const REVERSE_VELOCITY = 0.02;
const MAX_SCRATCH_RATE = 4;
const MIN_SCRATCH_RATE = 0.001;

export interface ScratchFrame {
  /** The voice must restart in `direction`. */
  reverse: boolean;
  direction: 1 | -1;
  /** Where a restarted voice starts: the position of the previous frame. */
  from: number;
  audible: boolean;
  rate: number;
}

export class ScratchMotion {
  /** Position the pointer asks for (s). */
  target = 0;
  /** Scratch position reached in the last frame (s). */
  current = 0;
  /** Smoothed drag velocity in track seconds per second; the sign is the direction. */
  velocity = 0;
  direction: 1 | -1 = 1;
  lastTick = 0;
  lastTarget = 0;

  begin(position: number, now: number): void {
    this.target = position;
    this.current = position;
    this.lastTarget = position;
    this.velocity = 0;
    this.direction = 1;
    this.lastTick = now;
  }

  /** One display frame at page time `now` (ms). */
  step(now: number, duration: number): ScratchFrame {
    const dt = clamp((now - this.lastTick) / 1000, 0.001, 0.1);
    this.lastTick = now;
    const raw = (this.target - this.lastTarget) / dt;
    this.lastTarget = this.target;
    this.velocity = SMOOTHING_KEPT * this.velocity + (1 - SMOOTHING_KEPT) * raw;
    if (Math.abs(this.velocity) < STILL_VELOCITY) this.velocity = 0;
    const direction: 1 | -1 = this.velocity >= 0 ? 1 : -1;
    const speed = Math.abs(this.velocity);
    // The restart is placed at the previous frame's position, before `current` moves on.
    const reverse = direction !== this.direction && speed > REVERSE_VELOCITY;
    const from = this.current;
    this.current = clamp(this.target, 0, Math.max(0, duration));
    return {
      reverse,
      from,
      direction: reverse ? direction : this.direction,
      audible: speed >= STILL_VELOCITY,
      rate: Math.min(MAX_SCRATCH_RATE, Math.max(MIN_SCRATCH_RATE, speed)),
    };
  }
}

/** A buffer with every channel reversed, for playing a track backwards. */
export function reversedCopy(context: BaseAudioContext, buffer: AudioBuffer): AudioBuffer {
  const copy = context.createBuffer(buffer.numberOfChannels, buffer.length, buffer.sampleRate);
  for (let channel = 0; channel < buffer.numberOfChannels; channel++) {
    const from = buffer.getChannelData(channel);
    const to = copy.getChannelData(channel);
    for (let i = 0, j = from.length - 1; j >= 0; i++, j--) to[i] = from[j]!;
  }
  return copy;
}
