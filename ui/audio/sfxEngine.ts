// The page's pad player: pad voices with their envelopes into the mixer's pad bus, and the
// ducking of the music while pads sound. The bus setters and analysers are the mixer's.

import { wakeFrames } from "../lib/frameLoop";
import type { MediaReference } from "../lib/mediaTypes";
import type { PadSettings } from "../state/padRecords";
import { DEFAULT_SETTINGS } from "../state/settings";
import { getAudioContext } from "./audioContext";
import { Mixer, mixer, type MixerBuses } from "./mixer";
import { disconnectQuietly, stopQuietly } from "./quietNodes";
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

const VOICE_FFT_SIZE = 256;
const VOICE_SMOOTHING = 0.6;
/** Voice chains made when the engine starts, ready for the first presses of a show. */
const CHAINS_MADE_AHEAD = 8;
/** Quiet this long after the last decoded voice before the music comes back. */
const DUCK_RELEASE_CHECK_MS = 200;
/** Progress length of a media-element voice until the element knows its duration. */
const FALLBACK_DURATION_MS = 10_000;

/** A voice's envelope, meter, panner and dry and reverb sends, fed by its buffer source. */
interface VoiceChain {
  envelope: GainNode;
  analyser: AnalyserNode;
  panner: StereoPannerNode;
  dry: GainNode;
  send: GainNode;
}

/** One sounding voice: what it plays, its meter, and what silences it. */
interface Voice {
  state: SfxPlayState;
  analyser: AnalyserNode;
  /** A decoded voice's source and envelope. */
  decoded?: { source: AudioBufferSourceNode; envelope: GainNode };
  /** A fallback voice's media element. */
  media?: MediaVoice;
}

export class SfxEngine {
  /** The music's level while pads sound, as a factor of the music volume. */
  duckAmount = DEFAULT_SETTINGS.duckAmount;
  duckAttack = DEFAULT_SETTINGS.duckAttack;
  duckRelease = DEFAULT_SETTINGS.duckRelease;

  /** Every sounding voice by id, decoded and fallback alike, in start order. */
  private readonly voices = new Map<number, Voice>();
  private readonly idleChains: VoiceChain[] = [];
  private chainsMadeAhead = false;
  private nextSfxId = 1;
  private duckActive = false;
  private duckRecoveryScheduled = false;
  private duckTimerId: ReturnType<typeof setTimeout> | null = null;
  // One scratch window for every meter read, so polling each frame allocates nothing per voice.
  private readonly levelBytes = new Uint8Array(LEVEL_WINDOW);

  /**
   * The engine plays into whatever context this gives, through a mixer on it; the page passes
   * its shared context and mixer.
   */
  constructor(
    private readonly context: () => BaseAudioContext = getAudioContext,
    readonly mixer: Mixer = new Mixer(context),
  ) {}

  /** The music bus input, or null before the graph exists. */
  get musicGain(): GainNode | null {
    return this.mixer.buses?.musicGain ?? null;
  }

  /**
   * Builds the bus graph once, with a few voice chains made ahead so the first presses of a
   * show start as fast as later ones; later calls do nothing.
   */
  init(): void {
    const graph = this.mixer.build();
    if (this.chainsMadeAhead) return;
    this.chainsMadeAhead = true;
    const ctx = this.context();
    for (let i = 0; i < CHAINS_MADE_AHEAD; i++) this.idleChains.push(this.makeChain(ctx, graph));
  }

  /** Starts one voice of a decoded clip; it sounds beside any other voice of the same key. */
  playSfx(
    buffer: AudioBuffer,
    settings: Partial<PadSettings> = {},
    mode: string = "one_shot",
    padId: SfxVoiceKey = 0,
  ): SfxVoiceHandle {
    const graph = this.mixer.build();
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

    this.voices.set(id, {
      state: { padId, startedAt: performance.now(), duration: plan.durationMs, loop },
      analyser: chain.analyser,
      decoded: { source, envelope },
    });
    this.triggerDuck();
    wakeFrames();

    source.onended = () => {
      disconnectQuietly(source);
      this.idleChains.push(chain);
      // A stop operation may have removed this voice already; then it is not touched again.
      if (this.voices.get(id)?.decoded?.source !== source) return;
      this.forgetVoice(id);
      this.scheduleDuckRelease();
    };
    return { id, stop: () => this.stopVoice(id) };
  }

  /**
   * The nodes after a voice's source, taken from a voice that has ended or made anew. Making an
   * analyser costs more than the rest of a voice start together, so finished chains are kept.
   */
  private takeChain(ctx: BaseAudioContext, graph: MixerBuses): VoiceChain {
    const idle = this.idleChains.pop();
    if (idle) {
      // Drops what the last voice left scheduled, such as a fade-out it never reached.
      idle.envelope.gain.cancelScheduledValues(0);
      return idle;
    }
    return this.makeChain(ctx, graph);
  }

  private makeChain(ctx: BaseAudioContext, graph: MixerBuses): VoiceChain {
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
    const state: SfxPlayState = {
      padId,
      startedAt: performance.now(),
      duration: FALLBACK_DURATION_MS,
      loop,
    };
    const record: Voice = { state, analyser };
    this.voices.set(id, record);
    wakeFrames();
    let media: MediaVoice;
    try {
      media = startMediaVoice(
        reference,
        { volume: settings.volume ?? 1, playbackRate: settings.pitch ?? 1, loop },
        {
          onDuration: (ms) => {
            state.duration = ms;
          },
          // Ended, or never started: either way it must not show as sounding.
          onFinished: () => {
            if (this.voices.get(id)?.media === media) this.stopVoice(id);
          },
        },
      );
    } catch (error) {
      // An element that refuses to start makes no sound: the pad must not show as playing.
      this.stopVoice(id);
      console.error("The pad's clip could not start:", error);
      return;
    }
    record.media = media;
  }

  /**
   * Cuts every voice of the key at once and forgets it; true when there was one. The fade is
   * accepted and has no effect.
   */
  stopSfxByPadId(padId: SfxVoiceKey, _fade = 0.02): boolean {
    let matched = false;
    for (const [id, voice] of this.voices) {
      if (voice.state.padId !== padId) continue;
      matched = true;
      this.cutVoice(id);
    }
    this.scheduleDuckRelease();
    return matched;
  }

  /** Fades every graph voice out over `fade` seconds, silences the rest and ends ducking now. */
  stopAllSfx(fade = 0.05): void {
    if (!this.mixer.buses) return;
    const t = this.context().currentTime;
    for (const { decoded } of this.voices.values()) {
      if (!decoded) continue;
      const { source, envelope } = decoded;
      if (fade > 0) {
        envelope.gain.cancelScheduledValues(t);
        envelope.gain.setValueAtTime(envelope.gain.value, t);
        envelope.gain.linearRampToValueAtTime(0, t + fade);
      }
      stopQuietly(source, t + fade, { keepOnEnded: true });
    }
    for (const { media } of this.voices.values()) media?.stop();
    this.voices.clear();
    this.duckActive = false;
    this.duckRecoveryScheduled = false;
    if (this.duckTimerId !== null) clearTimeout(this.duckTimerId);
    this.duckTimerId = null;
    this.mixer.clearDuck();
  }

  /** True while any voice is listed, media-element voices included. */
  get sounding(): boolean {
    return this.voices.size > 0;
  }

  /** Level and progress of every listed voice, media-element voices included. */
  getSfxLevels(): Map<number, SfxLevel> {
    const levels = new Map<number, SfxLevel>();
    const now = performance.now();
    for (const [id, { analyser, state }] of this.voices) {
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
    this.mixer.setMasterVolume(volume);
  }

  setMusicVolume(volume: number): void {
    this.mixer.setMusicVolume(volume);
  }

  setSfxBusVolume(volume: number): void {
    this.mixer.setSfxBusVolume(volume);
  }

  /** The music bus input, built on demand: the music player connects its chain here. */
  getMusicGainNode(): GainNode {
    return this.mixer.musicInput();
  }

  getMasterAnalyser(): AnalyserNode {
    return this.mixer.build().masterAnalyser;
  }

  /** The music bus analyser, or null before the graph exists; it does not build the graph. */
  getMusicAnalyser(): AnalyserNode | null {
    return this.mixer.buses?.musicAnalyser ?? null;
  }

  private stopVoice(id: number): void {
    this.cutVoice(id);
    this.scheduleDuckRelease();
  }

  /** Silences one voice at once and forgets it. */
  private cutVoice(id: number): void {
    const voice = this.voices.get(id);
    if (voice?.decoded) stopQuietly(voice.decoded.source, undefined, { keepOnEnded: true });
    voice?.media?.stop();
    this.forgetVoice(id);
  }

  private forgetVoice(id: number): void {
    this.voices.delete(id);
  }

  /** Whether a decoded voice sounds: only those hold the duck. */
  private anyDecodedVoice(): boolean {
    for (const voice of this.voices.values()) if (voice.decoded) return true;
    return false;
  }

  private triggerDuck(): void {
    if (this.duckActive || !this.mixer.buses) return;
    this.duckActive = true;
    this.mixer.rampDuck(this.duckAmount, this.duckAttack);
  }

  /** Arms the release check once the last decoded voice is gone; media voices never hold it. */
  private scheduleDuckRelease(): void {
    if (!this.duckActive || this.duckRecoveryScheduled || this.anyDecodedVoice()) return;
    this.duckRecoveryScheduled = true;
    if (this.duckTimerId !== null) clearTimeout(this.duckTimerId);
    this.duckTimerId = setTimeout(() => {
      this.duckRecoveryScheduled = false;
      this.duckTimerId = null;
      if (!this.anyDecodedVoice()) this.releaseDuck();
    }, DUCK_RELEASE_CHECK_MS);
  }

  private releaseDuck(): void {
    this.duckActive = false;
    this.mixer.rampDuck(1, this.duckRelease);
  }
}

/** The page's one pad sound engine, on the page's mixer. */
export const sfxEngine = new SfxEngine(getAudioContext, mixer);
