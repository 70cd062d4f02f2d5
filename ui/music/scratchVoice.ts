// The scratch voice of the music player: while the operator drags the waveform, a source of
// its own plays the track forward or, from a reversed copy, backward at the drag's speed, and
// its position is reported every display frame.

import { clamp } from "../lib/helpers";
import { disconnectQuietly, stopQuietly } from "../audio/quietNodes";
import { ScratchMotion } from "./scratchMotion";

const SCRATCH_TIME_CONSTANT = 0.01;
/** A voice starts all but still; the first frame sets its speed. */
const STILL_RATE = 0.001;

export interface ScratchDeps {
  context: () => BaseAudioContext;
  /** The loaded track; none plays no voice. */
  buffer: () => AudioBuffer | null;
  /** The track reversed, made by the caller on first need and kept. */
  reversedBuffer: () => AudioBuffer | null;
  /** The track's length (s); the scratch stays inside it. */
  duration: () => number;
  /** The track gain a heard scratch plays at. */
  volume: () => number;
  /** Called every frame with the scratch position (s). */
  onMove: (position: number) => void;
  requestFrame: (callback: () => void) => number;
  cancelFrame: (id: number) => void;
  /** The page clock in milliseconds. */
  now: () => number;
}

export class ScratchVoice {
  private readonly motion = new ScratchMotion();
  private node: AudioBufferSourceNode | null = null;
  private gain: GainNode | null = null;
  private frame: number | null = null;
  private scratching = false;

  constructor(private readonly deps: ScratchDeps) {}

  get running(): boolean {
    return this.scratching;
  }

  /** Where the scratch has got to (s). */
  get position(): number {
    return this.motion.current;
  }

  /** Starts at `position`, heard through `output`; its frames run until `stop`. */
  start(position: number, output: AudioNode): void {
    this.scratching = true;
    this.motion.begin(position, this.deps.now());
    disconnectQuietly(this.gain);
    this.gain = this.deps.context().createGain();
    this.gain.gain.value = this.deps.volume();
    this.gain.connect(output);
    this.restartNode(1, this.motion.current);
    this.tick();
  }

  /** The position the pointer asks for, already inside the track. */
  moveTo(position: number): void {
    if (this.scratching) this.motion.target = position;
  }

  /**
   * Ends the voice; gives the position the pointer last asked for, so a press released before
   * the next frame still lands where it pressed.
   */
  stop(): number {
    this.scratching = false;
    if (this.frame !== null) this.deps.cancelFrame(this.frame);
    this.frame = null;
    this.dropNode();
    disconnectQuietly(this.gain);
    this.gain = null;
    return clamp(this.motion.target, 0, Math.max(0, this.deps.duration()));
  }

  private dropNode(): void {
    stopQuietly(this.node);
    disconnectQuietly(this.node);
    this.node = null;
  }

  /**
   * A new voice from `position`, forward on the track or backward on its reversed copy. It
   * does not loop: backward it stops at 0:00, forward at the end.
   */
  private restartNode(direction: 1 | -1, position: number): void {
    this.dropNode();
    const buffer = this.deps.buffer();
    if (!buffer || !this.gain) return;
    const played = direction === -1 ? this.deps.reversedBuffer() : buffer;
    if (!played) return;
    const ctx = this.deps.context();
    const node = ctx.createBufferSource();
    node.buffer = played;
    node.playbackRate.value = STILL_RATE;
    node.connect(this.gain);
    const offset = direction === -1 ? buffer.duration - position : position;
    node.start(ctx.currentTime, clamp(offset, 0, buffer.duration));
    this.node = node;
    this.motion.direction = direction;
  }

  private tick(): void {
    this.frame = null;
    if (!this.scratching) return;
    const step = this.motion.step(this.deps.now(), this.deps.duration());
    if (step.reverse) this.restartNode(step.direction, step.from);
    const t = this.deps.context().currentTime;
    this.gain?.gain.setTargetAtTime(
      step.audible ? this.deps.volume() : 0,
      t,
      SCRATCH_TIME_CONSTANT,
    );
    this.node?.playbackRate.setTargetAtTime(step.rate, t, SCRATCH_TIME_CONSTANT);
    this.deps.onMove(this.motion.current);
    this.frame = this.deps.requestFrame(() => this.tick());
  }
}
