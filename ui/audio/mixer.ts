// The page's mixer: the bus graph that the music and the pad voices pass through. The music bus
// (its volume, then the duck stage) and the pad bus (a dry input and a shared reverb) meet in
// the master stage; each bus has an analyser for the meters.

import { getAudioContext } from "./audioContext";

/** Level of the shared reverb's return: a pad's reverb amount is heard as a tail. */
const REVERB_RETURN_LEVEL = 1;
const BUS_FFT_SIZE = 1024;
const BUS_SMOOTHING = 0.7;
const REVERB_SECONDS = 2;
const REVERB_DECAY = 2.5;

// A bus volume is a gain factor 0..1; a value outside (or NaN) would make the param throw or
// play phase-inverted and louder, so it is held to the range or left as it was.
function setBusVolume(param: AudioParam, volume: number): void {
  if (Number.isNaN(volume)) return;
  param.value = Math.min(1, Math.max(0, volume));
}

export interface MixerBuses {
  /** Where pad voices send their dry signal: the pad bus input. */
  dryGain: GainNode;
  /** Where pad voices send their reverb share. */
  reverbNode: ConvolverNode;
  wetGain: GainNode;
  /** The pad bus volume. */
  sfxGain: GainNode;
  sfxAnalyser: AnalyserNode;
  /** The music player's input and the operator's music volume. */
  musicGain: GainNode;
  /** Ducking only, so it never fights the music volume. */
  duckGain: GainNode;
  musicAnalyser: AnalyserNode;
  masterGain: GainNode;
  masterAnalyser: AnalyserNode;
}

/** The two analysers of the master meter, left and right. */
export type ChannelMeters = readonly [AnalyserNode, AnalyserNode];

// The newest 128 samples of each channel per frame.
const METER_FFT_SIZE = 128;

/** The playing track's fade to silence, on the audio clock. */
interface MusicFadeSpan {
  from: number;
  to: number;
  /** The share of its unfaded level the track had at `from`: a fade may restart mid-fade. */
  share: number;
}

export class Mixer {
  private graph: MixerBuses | null = null;
  private musicFade: MusicFadeSpan | null = null;
  private meters: ChannelMeters | null = null;
  private reverbBuffer: AudioBuffer | null = null;

  /** The mixer builds in whatever context this gives; the page passes its shared one. */
  constructor(readonly context: () => BaseAudioContext = getAudioContext) {}

  /** The buses, or null before they are built. */
  get buses(): MixerBuses | null {
    return this.graph;
  }

  /** Builds the bus graph once; later calls give the same buses. */
  build(): MixerBuses {
    if (this.graph) return this.graph;
    const ctx = this.context();
    const gain = (value: number) => {
      const node = ctx.createGain();
      node.gain.value = value;
      return node;
    };
    const analyser = () => {
      const node = ctx.createAnalyser();
      node.fftSize = BUS_FFT_SIZE;
      node.smoothingTimeConstant = BUS_SMOOTHING;
      return node;
    };
    const reverbNode = ctx.createConvolver();
    reverbNode.buffer = this.makeReverbIR(REVERB_SECONDS, REVERB_DECAY);
    const g: MixerBuses = {
      dryGain: gain(1),
      reverbNode,
      wetGain: gain(REVERB_RETURN_LEVEL),
      sfxGain: gain(1),
      sfxAnalyser: analyser(),
      musicGain: gain(1),
      duckGain: gain(1),
      musicAnalyser: analyser(),
      masterGain: gain(1),
      masterAnalyser: analyser(),
    };
    g.dryGain.connect(g.sfxGain);
    g.reverbNode.connect(g.wetGain);
    g.wetGain.connect(g.sfxGain);
    g.sfxGain.connect(g.sfxAnalyser);
    g.sfxAnalyser.connect(g.masterGain);
    g.musicGain.connect(g.duckGain);
    g.duckGain.connect(g.musicAnalyser);
    g.musicAnalyser.connect(g.masterGain);
    g.masterGain.connect(g.masterAnalyser);
    g.masterAnalyser.connect(ctx.destination);
    this.graph = g;
    return g;
  }

  /** A stereo noise burst that decays to silence; made once and kept, whatever is asked later. */
  private makeReverbIR(seconds: number, exponent: number): AudioBuffer {
    if (this.reverbBuffer) return this.reverbBuffer;
    const ctx = this.context();
    const length = Math.floor(ctx.sampleRate * seconds);
    const buffer = ctx.createBuffer(2, length, ctx.sampleRate);
    for (let channel = 0; channel < 2; channel++) {
      const data = buffer.getChannelData(channel);
      for (let i = 0; i < length; i++) {
        data[i] = (Math.random() * 2 - 1) * Math.pow(1 - i / length, exponent);
      }
    }
    this.reverbBuffer = buffer;
    return buffer;
  }

  /**
   * One analyser per channel of the master output, for metering only: a single analyser mixes
   * down to mono, so left and right could never differ. Built with the graph, once.
   */
  channelMeters(): ChannelMeters {
    if (this.meters) return this.meters;
    const ctx = this.context();
    // A mono master is heard on both sides, so it must light both bars: the splitter itself
    // takes its channels as they are, so a stereo stage in front of it spreads mono first.
    const stereo = ctx.createGain();
    stereo.channelCount = 2;
    stereo.channelCountMode = "explicit";
    stereo.channelInterpretation = "speakers";
    const splitter = ctx.createChannelSplitter(2);
    stereo.connect(splitter);
    const meter = () => {
      const node = ctx.createAnalyser();
      node.fftSize = METER_FFT_SIZE;
      return node;
    };
    const meters: ChannelMeters = [meter(), meter()];
    this.build().masterGain.connect(stereo);
    splitter.connect(meters[0], 0);
    splitter.connect(meters[1], 1);
    this.meters = meters;
    return meters;
  }

  setMasterVolume(volume: number): void {
    setBusVolume(this.build().masterGain.gain, volume);
  }

  setMusicVolume(volume: number): void {
    setBusVolume(this.build().musicGain.gain, volume);
  }

  setSfxBusVolume(volume: number): void {
    setBusVolume(this.build().sfxGain.gain, volume);
  }

  /** The music bus input, built on demand: the music player connects its chain here. */
  musicInput(): GainNode {
    return this.build().musicGain;
  }

  /**
   * Moves the duck stage from wherever it is now to `level` over `seconds`, dropping what was
   * scheduled; nothing before the graph exists.
   *
   * While the playing track fades out on its own gain, the two multiply, so the stage gives
   * way to the fade: a duck brings the music down to `level` of its unfaded level (not of
   * what the fade has left, and not at all once the fade is below that), and nothing lifts
   * the stage again before the fade has ended, so the music only falls and ends at silence.
   * Then the stage goes on to `level`.
   */
  rampDuck(level: number, seconds: number): void {
    if (!this.graph) return;
    const param = this.graph.duckGain.gain;
    const t = this.context().currentTime;
    const now = param.value;
    param.cancelScheduledValues(t);
    param.setValueAtTime(now, t);
    const fade = this.fadeAt(t);
    if (!fade) {
      param.linearRampToValueAtTime(level, t + seconds);
      return;
    }
    const left = fadeShare(fade, t);
    const held = Math.min(now, left > level ? level / left : 1);
    let from = fade.to;
    if (held < now) {
      param.linearRampToValueAtTime(held, t + seconds);
      from = Math.max(from, t + seconds);
    }
    param.setValueAtTime(held, from);
    param.linearRampToValueAtTime(level, from + seconds);
  }

  /** Ends ducking at once; a track that starts plays unfaded, so a fade no longer counts. */
  clearDuck(): void {
    this.musicFade = null;
    if (!this.graph) return;
    const param = this.graph.duckGain.gain;
    const t = this.context().currentTime;
    param.cancelScheduledValues(t);
    param.setValueAtTime(1, t);
  }

  /**
   * The playing track starts a linear fade to silence over `seconds` from now, from where it
   * is (a fade that runs may be restarted); the duck stage composes with it.
   */
  musicFadeStarted(seconds: number): void {
    if (!this.graph || !(seconds > 0)) return;
    const t = this.context().currentTime;
    const running = this.fadeAt(t);
    this.musicFade = { from: t, to: t + seconds, share: running ? fadeShare(running, t) : 1 };
  }

  /** The fade is dropped: the track is stopped, paused or restarted. */
  musicFadeEnded(): void {
    this.musicFade = null;
  }

  /** The fade that runs at `t`, forgetting one that has ended. */
  private fadeAt(t: number): MusicFadeSpan | null {
    if (this.musicFade && t >= this.musicFade.to) this.musicFade = null;
    return this.musicFade;
  }
}

/** The share of its unfaded level a fading track has left at `t`. */
function fadeShare(fade: MusicFadeSpan, t: number): number {
  return (fade.share * (fade.to - t)) / (fade.to - fade.from);
}

/** The page's one mixer, on the shared audio context. */
export const mixer = new Mixer();
