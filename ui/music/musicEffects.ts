// The music's beat-synchronised effect chain: echo, echo-out, flanger and reverb beside an
// equal-power dry path. Built once; later changes re-route and re-tune existing nodes.

import {
  effectMix,
  effectParameters,
  effectTypeOf,
  MAX_ECHO_SECONDS,
  MAX_FLANGER_SECONDS,
  returnLimiterCurve,
  type EffectType,
} from "./effectMath";
import { disconnectQuietly } from "../audio/quietNodes";

const MIX_TIME_CONSTANT = 0.05;
const TIME_TIME_CONSTANT = 0.01;
const ECHO_DARKENING_HZ = 4000;
const REVERB_SECONDS = 2.5;
const REVERB_DECAY = 0.1;

export class MusicEffects {
  readonly inputNode: GainNode;
  readonly outputNode: GainNode;
  readonly dryNode: GainNode;
  readonly wetNode: GainNode;
  readonly effectReturnNode: GainNode;
  /** Keeps feedback resonance on the return below full scale; the dry path never passes it. */
  readonly returnLimiter: WaveShaperNode;
  activeEffect: EffectType = "none";
  isEnabled = false;
  bpm = 120;
  depth = 0;
  beat = 1;
  echoDelay: DelayNode;
  readonly echoFeedback: GainNode;
  echoFilter: BiquadFilterNode;
  flangerDelay: DelayNode;
  readonly flangerFeedback: GainNode;
  readonly flangerLfo: OscillatorNode;
  readonly flangerLfoGain: GainNode;
  readonly convolver: ConvolverNode;

  constructor(private readonly context: BaseAudioContext) {
    const gain = (value: number) => {
      const node = context.createGain();
      node.gain.value = value;
      return node;
    };
    this.inputNode = gain(1);
    this.outputNode = gain(1);
    this.dryNode = gain(1);
    this.wetNode = gain(0);
    this.effectReturnNode = gain(1);
    this.returnLimiter = context.createWaveShaper();
    this.returnLimiter.curve = returnLimiterCurve();
    this.echoDelay = context.createDelay(MAX_ECHO_SECONDS);
    this.echoFeedback = gain(0);
    this.echoFilter = this.makeEchoFilter();
    this.flangerDelay = context.createDelay(MAX_FLANGER_SECONDS);
    this.flangerFeedback = gain(0);
    this.flangerLfo = context.createOscillator();
    this.flangerLfo.type = "sine";
    this.flangerLfoGain = gain(0);
    this.convolver = context.createConvolver();
    this.convolver.buffer = this.generateReverbImpulse(REVERB_SECONDS, REVERB_DECAY);

    this.inputNode.connect(this.dryNode);
    this.dryNode.connect(this.outputNode);
    this.effectReturnNode.connect(this.returnLimiter);
    this.returnLimiter.connect(this.outputNode);
    this.wireEcho();
    this.flangerLfo.connect(this.flangerLfoGain);
    this.wireFlanger();
    this.flangerLfo.start();
    this.setParameters(true);
  }

  getInputNode(): AudioNode {
    return this.inputNode;
  }

  getOutputNode(): AudioNode {
    return this.outputNode;
  }

  /** Re-routes the send, and the mix follows at once. */
  setEffectType(name: string): void {
    const type = effectTypeOf(name);
    if (type === this.activeEffect) return;
    this.activeEffect = type;
    this.updateRouting();
    this.updateMix();
  }

  setEnabled(enabled: boolean): void {
    if (this.isEnabled && !enabled) this.clearBuffers();
    this.isEnabled = enabled;
    this.updateMix();
  }

  setDepth(depth: number): void {
    this.depth = Math.min(1, Math.max(0, Number.isFinite(depth) ? depth : 0));
    this.updateMix();
  }

  setBeat(beat: number): void {
    this.beat = beat;
    this.updateParameters();
  }

  /** Takes a track's tempo; 0, negatives and the same value change nothing. */
  setBpm(bpm: number): void {
    if (!(bpm > 0) || bpm === this.bpm) return;
    this.bpm = bpm;
    this.updateParameters();
  }

  /**
   * Drops what the echo and flanger lines hold by putting new lines in their place; the old
   * ones are disconnected so nothing of them circulates on. The echo's darkening filter is
   * replaced too: the last samples in its memory would otherwise enter the new line as a
   * click that repeats. The reverb's tail rings out.
   */
  clearBuffers(): void {
    for (const node of [this.echoDelay, this.echoFilter, this.flangerDelay]) {
      disconnectQuietly(node);
    }
    disconnectQuietly(this.echoFeedback);
    disconnectQuietly(this.flangerFeedback);
    disconnectQuietly(this.flangerLfoGain);
    this.echoDelay = this.context.createDelay(MAX_ECHO_SECONDS);
    this.echoFilter = this.makeEchoFilter();
    this.flangerDelay = this.context.createDelay(MAX_FLANGER_SECONDS);
    this.wireEcho();
    this.wireFlanger();
    this.setParameters(true);
    this.updateRouting();
  }

  private makeEchoFilter(): BiquadFilterNode {
    const filter = this.context.createBiquadFilter();
    filter.type = "lowpass";
    filter.frequency.value = ECHO_DARKENING_HZ;
    return filter;
  }

  private wireEcho(): void {
    this.echoDelay.connect(this.echoFilter);
    this.echoFilter.connect(this.echoFeedback);
    this.echoFeedback.connect(this.echoDelay);
  }

  private wireFlanger(): void {
    this.flangerLfoGain.connect(this.flangerDelay.delayTime);
    this.flangerDelay.connect(this.flangerFeedback);
    this.flangerFeedback.connect(this.flangerDelay);
  }

  /** White noise falling linearly to silence, the same in both channels. */
  generateReverbImpulse(seconds: number, decay: number): AudioBuffer {
    const rate = this.context.sampleRate;
    const length = Math.floor(rate * seconds);
    const impulse = this.context.createBuffer(2, length, rate);
    const left = impulse.getChannelData(0);
    const right = impulse.getChannelData(1);
    for (let i = 0; i < length; i++) {
      const value = (Math.random() * 2 - 1) * Math.pow(1 - i / length, decay * 10);
      left[i] = value;
      right[i] = value;
    }
    return impulse;
  }

  updateMix(): void {
    const mix = effectMix(this.isEnabled, this.activeEffect, this.depth);
    const now = this.context.currentTime;
    this.dryNode.gain.setTargetAtTime(mix.dry, now, MIX_TIME_CONSTANT);
    this.wetNode.gain.setTargetAtTime(mix.wet, now, MIX_TIME_CONSTANT);
    this.effectReturnNode.gain.setTargetAtTime(mix.ret, now, MIX_TIME_CONSTANT);
    this.updateParameters();
  }

  updateParameters(): void {
    this.setParameters(false);
  }

  /** Every effect's targets; `at once` for lines just made, which must not glide from 0. */
  private setParameters(atOnce: boolean): void {
    const p = effectParameters(this.isEnabled, this.activeEffect, this.depth, this.bpm, this.beat);
    const now = this.context.currentTime;
    const glide = (param: AudioParam, value: number, timeConstant: number) => {
      if (atOnce) {
        param.cancelScheduledValues(now);
        param.setValueAtTime(value, now);
      } else {
        param.setTargetAtTime(value, now, timeConstant);
      }
    };
    glide(this.echoDelay.delayTime, p.echoDelay, TIME_TIME_CONSTANT);
    // The feedback glides even on fresh lines: switching it is what the mix times.
    this.echoFeedback.gain.setTargetAtTime(p.echoFeedback, now, MIX_TIME_CONSTANT);
    glide(this.flangerDelay.delayTime, p.flangerDelay, TIME_TIME_CONSTANT);
    glide(this.flangerLfo.frequency, p.flangerRate, TIME_TIME_CONSTANT);
    glide(this.flangerLfoGain.gain, p.flangerSweep, TIME_TIME_CONSTANT);
    glide(this.flangerFeedback.gain, p.flangerFeedback, TIME_TIME_CONSTANT);
  }

  updateRouting(): void {
    disconnectQuietly(this.inputNode, this.wetNode);
    disconnectQuietly(this.wetNode);
    for (const node of [this.echoDelay, this.flangerDelay, this.convolver]) {
      disconnectQuietly(node, this.effectReturnNode);
    }
    if (this.activeEffect !== "none") {
      this.inputNode.connect(this.wetNode);
      const effect =
        this.activeEffect === "flanger"
          ? this.flangerDelay
          : this.activeEffect === "reverb"
            ? this.convolver
            : this.echoDelay;
      this.wetNode.connect(effect);
      effect.connect(this.effectReturnNode);
    }
    this.updateParameters();
  }
}
