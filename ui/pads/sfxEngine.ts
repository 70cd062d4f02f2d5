// The page's mixer and pad player: the bus graph that music and pads pass through, pad voices
// with their envelopes, and the ducking of the music while pads sound.

import type { MediaReference } from "../lib/mediaTypes";
import type { PadSettings } from "../state/padRecords";
import { getAudioContext } from "../audio/audioContext";
import { startMediaVoice, type MediaVoice } from "./mediaVoice";
import { LEVEL_WINDOW, meterLevel, planVoice, voiceProgress } from "./voiceMath";

/** What a voice is started and stopped by: a pad's `padKey`, or "editor-preview". */
export type SfxVoiceKey = string | number;

export interface SfxPlayState {
  padId: SfxVoiceKey;
  /** `performance.now()` at the start. */
  startedAt: number;
  /** One pass in milliseconds, for progress. */
  duration: number;
  loop: boolean;
}

export interface SfxLevel {
  level: number;
  progress: number;
  padId: SfxVoiceKey;
}

export interface SfxVoiceHandle {
  id: number;
  /** Cuts this one voice at once. */
  stop(): void;
}

/** Level of the shared reverb's return: a pad's reverb amount is heard as a tail. */
const REVERB_RETURN_LEVEL = 1;
const BUS_FFT_SIZE = 1024;
const BUS_SMOOTHING = 0.7;
const VOICE_FFT_SIZE = 256;
const VOICE_SMOOTHING = 0.6;
const REVERB_SECONDS = 2;
const REVERB_DECAY = 2.5;
/** Quiet this long after the last decoded voice before the music comes back. */
const DUCK_RELEASE_CHECK_MS = 200;
/** Progress length of a media-element voice until the element knows its duration. */
const FALLBACK_DURATION_MS = 10_000;

interface BusGraph {
  dryGain: GainNode;
  reverbNode: ConvolverNode;
  wetGain: GainNode;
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

/** A voice's envelope, meter, panner and dry and reverb sends, fed by its buffer source. */
interface VoiceChain {
  envelope: GainNode;
  analyser: AnalyserNode;
  panner: StereoPannerNode;
  dry: GainNode;
  send: GainNode;
}

export class SfxEngine {
  /** The music's level while pads sound, as a factor of the music volume. */
  duckAmount = 0.3;
  duckAttack = 0.05;
  duckRelease = 0.4;

  private readonly sfxSources = new Map<number, AudioBufferSourceNode>();
  private readonly sfxGains = new Map<number, GainNode>();
  private readonly sfxAnalysers = new Map<number, AnalyserNode>();
  private readonly sfxPlayStates = new Map<number, SfxPlayState>();
  private readonly mediaVoices = new Map<number, MediaVoice>();
  private readonly idleChains: VoiceChain[] = [];
  private graph: BusGraph | null = null;
  private nextSfxId = 1;
  private duckActive = false;
  private duckRecoveryScheduled = false;
  private duckTimerId: ReturnType<typeof setTimeout> | null = null;
  private reverbBuffer: AudioBuffer | null = null;
  // One scratch window for every meter read, so polling each frame allocates nothing per voice.
  private readonly levelBytes = new Uint8Array(LEVEL_WINDOW);

  /** The engine plays into whatever context this gives; the page passes its shared one. */
  constructor(private readonly context: () => BaseAudioContext = getAudioContext) {}

  /** The music bus input, or null before the graph exists. */
  get musicGain(): GainNode | null {
    return this.graph?.musicGain ?? null;
  }

  /** Builds the bus graph once; later calls do nothing. */
  init(): void {
    this.buses();
  }

  private buses(): BusGraph {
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
    const g: BusGraph = {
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
  makeReverbIR(seconds: number, exponent: number): AudioBuffer {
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

  /** Starts one voice of a decoded clip; it sounds beside any other voice of the same key. */
  playSfx(
    buffer: AudioBuffer,
    settings: Partial<PadSettings> = {},
    mode: string = "one_shot",
    padId: SfxVoiceKey = 0,
  ): SfxVoiceHandle {
    const graph = this.buses();
    const ctx = this.context();
    const id = this.nextSfxId++;
    const loop = mode === "loop";
    const plan = planVoice(buffer.duration, settings, loop);

    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.playbackRate.value = plan.playbackRate;

    const chain = this.takeChain(ctx, graph);
    const envelope = chain.envelope;
    const t0 = ctx.currentTime;
    envelope.gain.setValueAtTime(0, t0);
    envelope.gain.linearRampToValueAtTime(plan.volume, t0 + plan.rise);
    if (plan.fall) {
      if (plan.fall.from > plan.rise)
        envelope.gain.setValueAtTime(plan.volume, t0 + plan.fall.from);
      envelope.gain.linearRampToValueAtTime(0, t0 + plan.fall.to);
    }
    chain.panner.pan.value = plan.pan;
    chain.dry.gain.value = plan.dry;
    chain.send.gain.value = plan.send;
    source.connect(envelope);

    const { start, length } = plan.region;
    if (loop) {
      source.loop = true;
      source.loopStart = start;
      source.loopEnd = start + length;
      source.start(t0, start);
    } else {
      source.start(t0, start, length);
    }

    this.sfxSources.set(id, source);
    this.sfxGains.set(id, envelope);
    this.sfxAnalysers.set(id, chain.analyser);
    this.sfxPlayStates.set(id, {
      padId,
      startedAt: performance.now(),
      duration: plan.durationMs,
      loop,
    });
    this.triggerDuck();

    source.onended = () => {
      disconnectQuietly(source);
      this.idleChains.push(chain);
      // A stop operation may have removed this voice already; then it is not touched again.
      if (this.sfxSources.get(id) !== source) return;
      this.forgetVoice(id);
      this.scheduleDuckRelease();
    };
    return { id, stop: () => this.stopVoice(id) };
  }

  /**
   * The nodes after a voice's source, taken from a voice that has ended or made anew. Making an
   * analyser costs more than the rest of a voice start together, so finished chains are kept.
   */
  private takeChain(ctx: BaseAudioContext, graph: BusGraph): VoiceChain {
    const idle = this.idleChains.pop();
    if (idle) {
      // Drops what the last voice left scheduled, such as a fade-out it never reached.
      idle.envelope.gain.cancelScheduledValues(0);
      return idle;
    }
    const chain: VoiceChain = {
      envelope: ctx.createGain(),
      analyser: ctx.createAnalyser(),
      panner: ctx.createStereoPanner(),
      dry: ctx.createGain(),
      send: ctx.createGain(),
    };
    chain.analyser.fftSize = VOICE_FFT_SIZE;
    chain.analyser.smoothingTimeConstant = VOICE_SMOOTHING;
    chain.envelope.connect(chain.analyser);
    chain.analyser.connect(chain.panner);
    chain.panner.connect(chain.dry);
    chain.dry.connect(graph.dryGain);
    chain.panner.connect(chain.send);
    chain.send.connect(graph.reverbNode);
    return chain;
  }

  /**
   * Plays a clip the graph could not decode through a media element, outside the buses: no
   * envelope, pan, reverb or ducking, and its meter reads 0.
   */
  playDataUrl(
    reference: MediaReference,
    settings: Partial<PadSettings>,
    mode: string,
    padId: SfxVoiceKey,
  ): void {
    this.init();
    const ctx = this.context();
    const id = this.nextSfxId++;
    const loop = mode === "loop";
    const analyser = ctx.createAnalyser();
    analyser.fftSize = VOICE_FFT_SIZE;
    analyser.smoothingTimeConstant = VOICE_SMOOTHING;
    this.sfxAnalysers.set(id, analyser);
    const state: SfxPlayState = {
      padId,
      startedAt: performance.now(),
      duration: FALLBACK_DURATION_MS,
      loop,
    };
    this.sfxPlayStates.set(id, state);
    const voice = startMediaVoice(
      reference,
      { volume: settings.volume ?? 1, playbackRate: settings.pitch ?? 1, loop },
      {
        onDuration: (ms) => {
          state.duration = ms;
        },
        // Ended, or never started: either way it must not show as sounding.
        onFinished: () => {
          if (this.mediaVoices.get(id) === voice) this.stopVoice(id);
        },
      },
    );
    this.mediaVoices.set(id, voice);
  }

  /**
   * Cuts every voice of the key at once and forgets it; true when there was one. The fade is
   * accepted and has no effect.
   */
  stopSfxByPadId(padId: SfxVoiceKey, _fade = 0.02): boolean {
    let matched = false;
    for (const [id, state] of this.sfxPlayStates) {
      if (state.padId !== padId) continue;
      matched = true;
      this.cutVoice(id);
    }
    this.scheduleDuckRelease();
    return matched;
  }

  /** Fades every graph voice out over `fade` seconds, silences the rest and ends ducking now. */
  stopAllSfx(fade = 0.05): void {
    const graph = this.graph;
    if (!graph) return;
    const t = this.context().currentTime;
    for (const [id, source] of this.sfxSources) {
      const envelope = this.sfxGains.get(id);
      if (envelope && fade > 0) {
        envelope.gain.cancelScheduledValues(t);
        envelope.gain.setValueAtTime(envelope.gain.value, t);
        envelope.gain.linearRampToValueAtTime(0, t + fade);
      }
      stopQuietly(source, t + fade);
    }
    for (const voice of this.mediaVoices.values()) voice.stop();
    this.sfxSources.clear();
    this.sfxGains.clear();
    this.sfxAnalysers.clear();
    this.sfxPlayStates.clear();
    this.mediaVoices.clear();
    this.duckActive = false;
    this.duckRecoveryScheduled = false;
    if (this.duckTimerId !== null) clearTimeout(this.duckTimerId);
    this.duckTimerId = null;
    graph.duckGain.gain.cancelScheduledValues(t);
    graph.duckGain.gain.setValueAtTime(1, t);
  }

  /** Level and progress of every listed voice, media-element voices included. */
  getSfxLevels(): Map<number, SfxLevel> {
    const levels = new Map<number, SfxLevel>();
    const now = performance.now();
    for (const [id, analyser] of this.sfxAnalysers) {
      const state = this.sfxPlayStates.get(id);
      if (!state) continue;
      analyser.getByteTimeDomainData(this.levelBytes);
      levels.set(id, {
        level: meterLevel(this.levelBytes),
        progress: voiceProgress(now - state.startedAt, state.duration, state.loop),
        padId: state.padId,
      });
    }
    return levels;
  }

  setMasterVolume(volume: number): void {
    this.buses().masterGain.gain.value = volume;
  }

  setMusicVolume(volume: number): void {
    this.buses().musicGain.gain.value = volume;
  }

  setSfxBusVolume(volume: number): void {
    this.buses().sfxGain.gain.value = volume;
  }

  /** The music bus input, built on demand: the music player connects its chain here. */
  getMusicGainNode(): GainNode {
    return this.buses().musicGain;
  }

  getMasterAnalyser(): AnalyserNode {
    return this.buses().masterAnalyser;
  }

  /** The music bus analyser, or null before the graph exists; it does not build the graph. */
  getMusicAnalyser(): AnalyserNode | null {
    return this.graph?.musicAnalyser ?? null;
  }

  private stopVoice(id: number): void {
    this.cutVoice(id);
    this.scheduleDuckRelease();
  }

  /** Silences one voice at once and forgets it. */
  private cutVoice(id: number): void {
    const source = this.sfxSources.get(id);
    if (source) stopQuietly(source);
    this.mediaVoices.get(id)?.stop();
    this.forgetVoice(id);
  }

  private forgetVoice(id: number): void {
    this.sfxSources.delete(id);
    this.sfxGains.delete(id);
    this.sfxAnalysers.delete(id);
    this.sfxPlayStates.delete(id);
    this.mediaVoices.delete(id);
  }

  private triggerDuck(): void {
    if (this.duckActive || !this.graph) return;
    this.duckActive = true;
    rampFromPresent(this.graph.duckGain.gain, this.context(), this.duckAmount, this.duckAttack);
  }

  /** Arms the release check once the last decoded voice is gone; media voices never hold it. */
  private scheduleDuckRelease(): void {
    if (!this.duckActive || this.duckRecoveryScheduled || this.sfxSources.size > 0) return;
    this.duckRecoveryScheduled = true;
    if (this.duckTimerId !== null) clearTimeout(this.duckTimerId);
    this.duckTimerId = setTimeout(() => {
      this.duckRecoveryScheduled = false;
      this.duckTimerId = null;
      if (this.sfxSources.size === 0) this.releaseDuck();
    }, DUCK_RELEASE_CHECK_MS);
  }

  private releaseDuck(): void {
    this.duckActive = false;
    if (!this.graph) return;
    rampFromPresent(this.graph.duckGain.gain, this.context(), 1, this.duckRelease);
  }
}

/** Ramps from wherever the parameter is now, dropping whatever was scheduled after now. */
function rampFromPresent(
  param: AudioParam,
  ctx: BaseAudioContext,
  target: number,
  seconds: number,
): void {
  const t = ctx.currentTime;
  param.cancelScheduledValues(t);
  param.setValueAtTime(param.value, t);
  param.linearRampToValueAtTime(target, t + seconds);
}

/** Stopping a source that has already ended throws; here that is no news. */
function stopQuietly(source: AudioBufferSourceNode, when?: number): void {
  try {
    source.stop(when);
  } catch {
    // already stopped
  }
}

function disconnectQuietly(node: AudioNode): void {
  try {
    node.disconnect();
  } catch {
    // not connected
  }
}

/** The page's one pad sound engine. */
export const sfxEngine = new SfxEngine();
