// The deck's sound shaping after the track gain: the beat-synchronised effect chain and the DJ
// filter behind it, with the checks the settings' values pass before they reach audio params.

import { clamp } from "../lib/helpers";
import { filterSetting } from "./effectMath";
import { MusicEffects } from "./musicEffects";
import { disconnectQuietly } from "../audio/quietNodes";

const FILTER_TIME_CONSTANT = 0.05;

export class DeckEffects {
  private filterNode: BiquadFilterNode | null = null;
  private filterValue = 0.5;
  private chain: MusicEffects | null = null;

  constructor(private readonly context: () => BaseAudioContext) {}

  /** The effect chain, built on first use so that making the player opens no audio context. */
  get chainNodes(): MusicEffects {
    this.chain ??= new MusicEffects(this.context());
    return this.chain;
  }

  /** Filter into `output`, effects into the filter, made anew at every start. */
  connect(output: AudioNode): void {
    const filter = this.filter();
    disconnectQuietly(filter);
    disconnectQuietly(this.chainNodes.getOutputNode());
    filter.connect(output);
    this.chainNodes.getOutputNode().connect(filter);
  }

  /** The filter alone into `output`: a scratch voice bypasses the effects. */
  connectFilterOnly(output: AudioNode): BiquadFilterNode {
    const filter = this.filter();
    disconnectQuietly(filter);
    filter.connect(output);
    return filter;
  }

  filter(): BiquadFilterNode {
    if (!this.filterNode) {
      this.filterNode = this.context().createBiquadFilter();
      this.filterNode.type = "allpass";
    }
    return this.filterNode;
  }

  /** The DJ filter: off at 0.5, a low-pass below, a high-pass above. */
  setFilter(value: number): void {
    const ctx = this.context();
    const setting = filterSetting(value, ctx.sampleRate);
    this.filterValue = clamp(Number.isFinite(value) ? value : 0.5, 0, 1);
    const filter = this.filter();
    const t = ctx.currentTime;
    filter.type = setting.type;
    if (setting.frequency !== null) {
      filter.frequency.setTargetAtTime(setting.frequency, t, FILTER_TIME_CONSTANT);
    }
    filter.Q.setTargetAtTime(setting.q, t, FILTER_TIME_CONSTANT);
  }

  getFilter(): number {
    return this.filterValue;
  }

  setEffectType(type: string): void {
    this.chainNodes.setEffectType(type);
  }

  setEffectEnabled(enabled: boolean): void {
    this.chainNodes.setEnabled(enabled);
  }

  setEffectDepth(depth: number): void {
    // Effect times and depths end up in audio params, which refuse what is not finite.
    if (!Number.isFinite(depth)) return;
    this.chainNodes.setDepth(depth);
  }

  setEffectBeat(beat: number): void {
    if (!Number.isFinite(beat) || beat <= 0) return;
    this.chainNodes.setBeat(beat);
  }
}
