// The music deck engine: one track at a time from a decoded buffer into the music bus, with
// vinyl ramps on the audio clock, a loop region, cue jumps and scratching. The queue position,
// the transitions and the effects each live in a module of their own.

import { cancelFrame, requestFrame } from "../lib/frameLoop";
import type { MediaReference } from "../lib/mediaTypes";
import { DEFAULT_SETTINGS } from "../state/settings";
import { Crossfader, fadeGainTo, fadeGainUp } from "./crossfade";
import { DeckEffects } from "./deckEffects";
import type { MusicEffects } from "./musicEffects";
import {
  normaliseLoopRegion,
  positionAt,
  rampSchedule,
  rateAt,
  seekTarget,
  steadySchedule,
  wrapPosition,
  type RateSchedule,
  type RepeatMode,
} from "./playerMath";
import {
  TRACK_NOT_FOUND,
  type CueRecord,
  type LoopRecord,
  type PlayerEvents,
  type PlayerState,
  type PlayerTrack,
  type TransitionMode,
} from "./playerTypes";
import { QueueCursor } from "./queueCursor";
import { stopQuietly } from "../audio/quietNodes";
import { reversedCopy } from "./scratchMotion";
import { ScratchVoice } from "./scratchVoice";
import { TRACK_DECODE_FAILED } from "./trackBuffers";

const BRAKE_GAIN_TIME_CONSTANT = 0.05;
/** The brake's gain starts falling this long before the brake ends. */
const BRAKE_GAIN_LEAD = 0.1;
const MIN_FADE = 0.05;

/** What the player plays into and calls out to; the page's defaults are in `index.ts`. */
export interface PlayerDeps {
  context: () => BaseAudioContext;
  /** The music bus; null plays into the context's output. */
  musicInput: () => AudioNode | null;
  /** Cuts the pad voices over `fade` seconds and ends the ducking. */
  stopAllSfx: (fade: number) => void;
  /** A decoded track; rejects with "Failed to decode audio file" or the read's error. */
  loadBuffer: (url: MediaReference) => Promise<AudioBuffer>;
  /** Tempo of a decoded track in BPM, folded into 90-180; 0 for none. */
  detectTempo: (buffer: AudioBuffer) => Promise<number>;
  /** Writes a detected tempo to the library entry of the track. */
  writeTempo: (trackId: string, bpm: number) => void;
  requestFrame?: (callback: () => void) => number;
  cancelFrame?: (id: number) => void;
  /** The page clock in milliseconds. */
  now?: () => number;
  random?: () => number;
}

interface Loaded {
  buffer: AudioBuffer | null;
  error: string | null;
}

export class MusicPlayer {
  source: AudioBufferSourceNode | null = null;
  sourceGain: GainNode | null = null;
  track: PlayerTrack | null = null;
  buffer: AudioBuffer | null = null;
  reversedBuffer: AudioBuffer | null = null;
  state: PlayerState = "stopped";
  startedAt = 0;
  pausedAt = 0;
  playbackRate = 1;
  volume = 0.85;
  events: PlayerEvents = {};
  rafId: number | null = null;
  vinylStartTime = DEFAULT_SETTINGS.vinylStartTime;
  vinylStopTime = DEFAULT_SETTINGS.vinylStopTime;
  currentRate = 1;
  isStopping = false;

  repeat: RepeatMode = "none";
  private readonly cursor: QueueCursor;
  private readonly transition: Crossfader;

  loopRegion: LoopRecord | null = null;
  scratchWasPlaying = false;
  private readonly scratchVoice: ScratchVoice;
  private readonly deckEffects: DeckEffects;

  /** How the rate moves from its last anchor on the audio clock, while a source runs. */
  private schedule: RateSchedule | null = null;
  /** Bumped by every load: a load that finds it moved on discards its buffer. */
  private loadGeneration = 0;
  /** True while the newest load is still reading its track: the playing one is on its way out. */
  private replacing = false;
  /** Bumped by the operator's Stop: a load still reading its track discards it. */
  private stopGeneration = 0;
  /** The source whose end the automatic transition has taken over: it ends without advancing. */
  private handedOver: AudioBufferSourceNode | null = null;
  private readonly requestFrame: (callback: () => void) => number;
  private readonly cancelFrame: (id: number) => void;
  private readonly now: () => number;
  private readonly random: () => number;

  constructor(private readonly deps: PlayerDeps) {
    this.requestFrame = deps.requestFrame ?? requestFrame;
    this.cancelFrame = deps.cancelFrame ?? cancelFrame;
    this.now = deps.now ?? (() => performance.now());
    this.random = deps.random ?? Math.random;
    this.cursor = new QueueCursor(this.random);
    this.transition = new Crossfader(() => this.ctx);
    this.deckEffects = new DeckEffects(() => this.ctx);
    this.scratchVoice = new ScratchVoice({
      context: () => this.ctx,
      buffer: () => this.buffer,
      reversedBuffer: () => this.reversedTrack(),
      duration: () => this.getDuration(),
      volume: () => this.volume,
      onMove: (position) => {
        this.pausedAt = position;
        this.events.onTimeUpdate?.(position);
      },
      requestFrame: this.requestFrame,
      cancelFrame: this.cancelFrame,
      now: this.now,
    });
  }

  /** The effect chain, built on first use so that making the player opens no audio context. */
  get effects(): MusicEffects {
    return this.deckEffects.chainNodes;
  }

  /** The queue's track ids. */
  get queue(): string[] {
    return this.cursor.ids;
  }

  /** The position in the queue; -1 for none. */
  get queueIndex(): number {
    return this.cursor.index;
  }

  private get ctx(): BaseAudioContext {
    return this.deps.context();
  }

  // ---- loading -------------------------------------------------------------------------

  /**
   * Loads a track and, with autoplay, plays it, crossfading from a playing track when a
   * transition mode is set. Never fails: errors go to `onError`. Of overlapping loads the
   * last one started wins; earlier ones, and any that a Stop overtook, discard what they decoded.
   */
  async load(track: PlayerTrack, autoplay = false): Promise<void> {
    const generation = ++this.loadGeneration;
    const stops = this.stopGeneration;
    this.cursor.entryMarked = false;
    this.replacing = true;
    const crossfade = this.canCrossfade(autoplay);
    if (!crossfade) this.halt();
    // The outgoing track is being replaced: its transition point must not advance the queue
    // again while the new one is read (a Previous near its end would be overridden).
    else this.transition.started = true;

    const loaded = await this.readBuffer(track);
    // A Stop meanwhile cancels the load, as a newer load would.
    if (generation !== this.loadGeneration || stops !== this.stopGeneration) return;
    this.replacing = false;

    if (crossfade && this.canCrossfade(autoplay) && !loaded.buffer) {
      // The outgoing track plays on as it was; nothing of the new one is installed.
      this.events.onError?.(loaded.error ?? TRACK_NOT_FOUND);
      this.startTick();
      return;
    }
    if (!crossfade && this.state !== "stopped") this.halt();
    // A Pause while the track was read leaves the outgoing track braking: its position is not
    // the new track's, so the brake ends here and the new track starts from its beginning.
    if (this.isStopping) this.retireBrake();

    this.install(track, loaded.buffer);
    if (!loaded.buffer) {
      this.events.onError?.(loaded.error ?? TRACK_NOT_FOUND);
      return;
    }
    if (crossfade && this.canCrossfade(autoplay)) this.crossfadeIn();
    else if (autoplay) this.play();
  }

  private canCrossfade(autoplay: boolean): boolean {
    return (
      autoplay &&
      this.state === "playing" &&
      this.transition.mode !== "none" &&
      this.source !== null &&
      this.sourceGain !== null
    );
  }

  private async readBuffer(track: PlayerTrack): Promise<Loaded> {
    if (!track.source || !track.url) return { buffer: null, error: null };
    let buffer: AudioBuffer;
    try {
      buffer = await this.deps.loadBuffer(track.url);
    } catch (error) {
      console.warn("Failed to preload track:", error);
      const decodeFailed = error instanceof Error && error.message === TRACK_DECODE_FAILED;
      return { buffer: null, error: decodeFailed ? TRACK_DECODE_FAILED : null };
    }
    try {
      track.durationSec = buffer.duration;
      if (!track.bpm) this.detectTempo(track, buffer);
    } catch (error) {
      console.error("Failed to decode user audio track:", error);
      this.events.onError?.(TRACK_DECODE_FAILED);
    }
    return { buffer, error: null };
  }

  private install(track: PlayerTrack, buffer: AudioBuffer | null): void {
    this.track = track;
    this.buffer = buffer;
    // Made on the first backward scratch, not at every load.
    this.reversedBuffer = null;
    this.pausedAt = 0;
    this.transition.started = false;
    if (track.bpm) this.effects.setBpm(track.bpm);
    this.events.onTrackChange?.(track);
  }

  /** Hands the playing pair to a fade-out and starts the installed track over it. */
  private crossfadeIn(): void {
    this.cancelTick();
    const keptSource = this.source;
    const keptGain = this.sourceGain;
    if (!keptSource || !keptGain) return;
    this.handedOver = null;
    const duration = this.transition.duration;
    this.transition.fadeOut(keptSource, keptGain, duration);
    this.source = null;
    this.sourceGain = null;
    this.schedule = null;
    this.state = "stopped";
    this.pausedAt = 0;
    this.play();
    this.fadeIn(duration);
  }

  /** The braking source fades out on its own; the player is left paused with no source. */
  private retireBrake(): void {
    if (this.source && this.sourceGain) {
      this.transition.fadeOut(this.source, this.sourceGain, MIN_FADE);
    }
    this.source = null;
    this.sourceGain = null;
    this.schedule = null;
    this.isStopping = false;
    this.cancelTick();
  }

  private detectTempo(track: PlayerTrack, buffer: AudioBuffer): void {
    this.deps
      .detectTempo(buffer)
      .then((bpm) => {
        if (!(bpm > 0)) return;
        const rounded = Math.round(bpm);
        track.bpm = rounded;
        this.deps.writeTempo(track.id, rounded);
      })
      .catch((error) => console.warn("BPM analysis failed:", error));
  }

  /** How many loads have begun, finished or not. */
  get loadsBegun(): number {
    return this.loadGeneration;
  }

  // ---- transport -----------------------------------------------------------------------

  /** Starts or resumes; with a vinyl start unless `immediate`. */
  play(immediate = false): void {
    if (!this.buffer || !this.track) return;
    if (this.isStopping) this.endBrake();
    if (this.state === "playing") return;
    this.deps.stopAllSfx(0.05);

    const ctx = this.ctx;
    const ramp = immediate ? 0 : this.vinylStartTime;
    const t = ctx.currentTime;
    const full = this.playbackRate;
    this.schedule =
      ramp > 0
        ? rampSchedule(t, this.pausedAt, 0, full, full, ramp)
        : steadySchedule(t, this.pausedAt, full);
    const source = ctx.createBufferSource();
    source.buffer = this.buffer;
    source.playbackRate.setValueAtTime(this.schedule.rate, t);
    if (ramp > 0) source.playbackRate.linearRampToValueAtTime(full, t + ramp);
    this.currentRate = this.schedule.rate;
    this.applyLoop(source);

    const gain = ctx.createGain();
    gain.gain.value = this.volume;
    this.connectChain();
    source.connect(gain);
    gain.connect(this.effects.getInputNode());
    source.onended = () => this.sourceEnded(source);
    source.start(t, Math.min(this.pausedAt, this.buffer.duration));
    this.source = source;
    this.sourceGain = gain;
    this.startedAt = t;
    this.state = "playing";
    this.events.onStateChange?.("playing");
    this.startTick();
  }

  /** Pauses; with a vinyl brake unless `immediate`. */
  pause(immediate = false): void {
    if (this.state !== "playing") return;
    const t = this.ctx.currentTime;
    const rate = this.schedule ? rateAt(this.schedule, t) : this.playbackRate;
    this.pausedAt = this.getCurrentTime();
    this.state = "paused";
    this.events.onStateChange?.("paused");
    this.effects.clearBuffers();

    const brake = immediate ? 0 : this.vinylStopTime;
    const source = this.source;
    const gain = this.sourceGain;
    if (brake > 0 && source && gain) {
      this.isStopping = true;
      this.schedule = rampSchedule(t, this.pausedAt, rate, 0, this.playbackRate, brake);
      const length = (rate * brake) / this.playbackRate;
      source.playbackRate.cancelScheduledValues(t);
      source.playbackRate.setValueAtTime(rate, t);
      source.playbackRate.linearRampToValueAtTime(0, t + length);
      gain.gain.cancelScheduledValues(t);
      gain.gain.setValueAtTime(gain.gain.value, t);
      gain.gain.setTargetAtTime(
        0,
        t + Math.max(0, brake - BRAKE_GAIN_LEAD),
        BRAKE_GAIN_TIME_CONSTANT,
      );
      // The audio clock ends the brake even when no frame runs (a hidden window).
      source.stop(t + length);
      this.startTick();
      return;
    }
    this.cutSource();
    this.isStopping = false;
    this.cancelTick();
    this.events.onTimeUpdate?.(this.pausedAt);
  }

  /**
   * Stops at once and returns to 0; the track, the loop region and the queue stay. A load
   * still reading its track is cancelled.
   */
  stop(): void {
    this.stopGeneration++;
    this.replacing = false;
    this.halt();
  }

  /** Silences everything at once and returns to 0, leaving a load under way to play. */
  private halt(): void {
    stopQuietly(this.source);
    this.transition.drop();
    this.source = null;
    this.sourceGain = null;
    this.schedule = null;
    this.isStopping = false;
    this.handedOver = null;
    this.state = "stopped";
    this.pausedAt = 0;
    this.transition.started = false;
    this.effects.clearBuffers();
    this.events.onStateChange?.("stopped");
    this.events.onTimeUpdate?.(0);
    this.cancelTick();
  }

  /** Moves the position; a playing track restarts there at once. */
  seek(time: number): void {
    if (this.isStopping) this.endBrake();
    const target = seekTarget(time, this.getDuration());
    this.pausedAt = target;
    this.events.onTimeUpdate?.(target);
    if (this.state !== "playing") return;
    this.cutSource();
    this.state = "paused";
    this.play(true);
  }

  getState(): PlayerState {
    return this.state;
  }

  getTrack(): PlayerTrack | null {
    return this.track;
  }

  getBuffer(): AudioBuffer | null {
    return this.buffer;
  }

  getDuration(): number {
    return this.buffer?.duration ?? this.track?.durationSec ?? 0;
  }

  /** The position, from the rate schedule on the audio clock while a source runs. */
  getCurrentTime(): number {
    const duration = this.getDuration();
    let position = this.pausedAt;
    if (this.schedule && (this.state === "playing" || this.isStopping)) {
      position = positionAt(this.schedule, this.ctx.currentTime);
    }
    const looping = this.loopRegion !== null || this.repeat === "one";
    position = wrapPosition(position, this.loopRegion, this.repeat === "one", duration);
    return looping || duration <= 0 ? position : Math.min(position, duration);
  }

  setEventHandlers(events: PlayerEvents): void {
    this.events = events;
  }

  private sourceEnded(source: AudioBufferSourceNode): void {
    if (source !== this.source) return;
    if (this.isStopping) {
      this.finishBrake();
      return;
    }
    if (this.state !== "playing") return;
    if (this.repeat === "one" || this.loopRegion) return;
    const handedOver = this.handedOver === source;
    this.halt();
    // After an automatic transition the listener's load moves on; advancing again would skip.
    // A track that ends while its successor is still read gives way to that load (a Previous
    // pressed near its end), rather than moving the queue past it.
    if (!handedOver && !this.replacing) this.advanceToLoad();
  }

  /** Cuts the running source without a sound or an event. */
  private cutSource(): void {
    stopQuietly(this.source);
    this.source = null;
    this.sourceGain = null;
    this.schedule = null;
  }

  /** Ends a running brake at once, where it has got to. */
  private endBrake(): void {
    this.pausedAt = this.getCurrentTime();
    this.cutSource();
    this.isStopping = false;
  }

  private finishBrake(): void {
    this.pausedAt = this.getCurrentTime();
    this.cutSource();
    this.isStopping = false;
    this.currentRate = 0;
    this.cancelTick();
    this.events.onTimeUpdate?.(this.pausedAt);
  }

  private applyLoop(source: AudioBufferSourceNode): void {
    if (this.loopRegion) {
      source.loop = true;
      source.loopStart = this.loopRegion.start;
      source.loopEnd = this.loopRegion.end;
    } else {
      source.loop = this.repeat === "one";
      source.loopStart = 0;
      source.loopEnd = 0;
    }
  }

  /** Filter into the bus, effects into the filter, made anew at every start. */
  private connectChain(): void {
    this.deckEffects.connect(this.output());
  }

  private output(): AudioNode {
    return this.deps.musicInput() ?? this.ctx.destination;
  }

  /** Re-anchors the clock at the present position, keeping any ramp that runs. */
  private reanchor(position: number): void {
    if (!this.schedule) return;
    const t = this.ctx.currentTime;
    this.schedule = { ...this.schedule, time: t, position, rate: rateAt(this.schedule, t) };
    this.pausedAt = position;
    this.startedAt = t;
  }

  // ---- frame loop ----------------------------------------------------------------------

  private startTick(): void {
    if (this.rafId !== null) this.cancelFrame(this.rafId);
    this.rafId = this.requestFrame(() => this.tick());
  }

  private cancelTick(): void {
    if (this.rafId !== null) this.cancelFrame(this.rafId);
    this.rafId = null;
  }

  /** Once per display frame while playing or braking: events and the transition point. */
  tick(): void {
    this.rafId = null;
    if (this.state !== "playing" && !this.isStopping) return;
    const t = this.ctx.currentTime;
    if (this.schedule) this.currentRate = rateAt(this.schedule, t);
    if (this.isStopping) {
      this.pausedAt = this.getCurrentTime();
      if (this.currentRate <= 0 || !this.source) {
        this.finishBrake();
        return;
      }
      this.events.onTimeUpdate?.(this.pausedAt);
      this.startTick();
      return;
    }
    const position = this.getCurrentTime();
    if (this.transition.due(this.getDuration() - position, this.cursor.length, this.repeat)) {
      this.transition.started = true;
      const outgoing = this.source;
      if (this.advanceToLoad()) {
        this.handedOver = outgoing;
        return;
      }
      // Nothing loads over this track: it plays on to its end, reporting its time.
      this.transition.started = true;
    }
    this.events.onTimeUpdate?.(position);
    this.startTick();
  }

  // ---- queue ---------------------------------------------------------------------------

  setQueue(trackIds: string[], index = 0): void {
    this.cursor.set(trackIds, index);
    this.transition.started = false;
  }

  next(): void {
    if (this.cursor.length > 0) this.advance(true);
  }

  prev(): void {
    if (this.cursor.length === 0) return;
    const id = this.cursor.previous();
    if (id !== undefined) this.events.onQueueAdvance?.(id, this.cursor.index, false);
  }

  /** The entry at the queue position is the one the end of the playing track moves to. */
  markNextEntry(): void {
    this.cursor.entryMarked = true;
  }

  /**
   * An automatic advance: steps past entries the listener loads nothing for (a track gone from
   * the library), at most once round the queue. True when a load has started.
   */
  private advanceToLoad(): boolean {
    for (let step = 0; step < this.cursor.length; step++) {
      const generation = this.loadGeneration;
      if (this.advance(false) === null) return false;
      if (this.loadGeneration !== generation) return true;
    }
    return false;
  }

  /** Moves to the next entry and announces it; the listener loads it. */
  advance(manual = false): string | null {
    const move = this.cursor.advance(manual, this.repeat);
    if (move.reachedEnd) {
      if (manual) this.events.onTrackEnd?.();
      return null;
    }
    if (move.id !== null) this.events.onQueueAdvance?.(move.id, this.cursor.index, manual);
    return move.id;
  }

  setShuffle(shuffle: boolean): void {
    this.cursor.shuffle = shuffle;
  }

  getShuffle(): boolean {
    return this.cursor.shuffle;
  }

  /** Takes effect on the playing track at once: it loops, or stops looping. */
  setRepeat(mode: RepeatMode): void {
    if (this.state === "playing") this.reanchor(this.getCurrentTime());
    this.repeat = mode;
    if (this.source && !this.loopRegion) this.applyLoop(this.source);
  }

  getRepeat(): RepeatMode {
    return this.repeat;
  }

  setTransitionMode(mode: TransitionMode, duration = 2): void {
    this.transition.mode = mode;
    this.transition.duration = duration;
  }

  /** The track's gain down to 0 over `duration`; it keeps playing, silent. */
  fadeOut(duration = 2): void {
    if (!this.sourceGain) return;
    fadeGainTo(this.sourceGain, 0, Math.max(MIN_FADE, duration), this.ctx.currentTime);
  }

  /** The track's gain up from 0 to the volume over `duration`. */
  fadeIn(duration = 2): void {
    if (!this.sourceGain) return;
    fadeGainUp(this.sourceGain, this.volume, Math.max(MIN_FADE, duration), this.ctx.currentTime);
  }

  // ---- loop region and cues ------------------------------------------------------------

  /** Loops the track between the region's times, clamped to the track; none clears it. */
  setLoopRegion(region: LoopRecord | null | undefined): void {
    if (!region) {
      this.clearLoop();
      return;
    }
    const position = this.getCurrentTime();
    const bounds = normaliseLoopRegion(
      region.start,
      region.end,
      this.getDuration(),
      this.buffer?.sampleRate ?? this.ctx.sampleRate,
    );
    const playing = this.state === "playing";
    if (playing) this.reanchor(position);
    this.loopRegion = { ...region, ...bounds };
    if (!playing || !this.source) return;
    if (position >= bounds.end) this.seek(bounds.start);
    else this.applyLoop(this.source);
  }

  clearLoop(): void {
    if (this.state === "playing") this.reanchor(this.getCurrentTime());
    this.loopRegion = null;
    if (this.source) this.applyLoop(this.source);
  }

  jumpToCue(cue: CueRecord): void {
    this.seek(cue.time);
  }

  // ---- scratch -------------------------------------------------------------------------

  /** True while the player makes sound: playing, braking or scratching. */
  get sounding(): boolean {
    return this.state === "playing" || this.isStopping || this.isScratching;
  }

  get isScratching(): boolean {
    return this.scratchVoice.running;
  }

  /** Holds the track (a playing one pauses at once) and hands it to the scratch voice. */
  startScratch(): void {
    if (this.isStopping) this.endBrake();
    this.scratchWasPlaying = this.state === "playing";
    if (this.scratchWasPlaying) this.pause(true);
    const filter = this.deckEffects.connectFilterOnly(this.output());
    this.scratchVoice.start(this.pausedAt, filter);
  }

  scratch(targetTime: number): void {
    if (!this.buffer || !this.isScratching) return;
    this.scratchVoice.moveTo(seekTarget(targetTime, this.getDuration()));
  }

  /** Ends the scratch where it got to; a track that was playing plays on from there. */
  stopScratch(): void {
    this.pausedAt = this.scratchVoice.stop();
    if (this.scratchWasPlaying) this.play(true);
    this.scratchWasPlaying = false;
  }

  /** Made on the first backward scratch, not at every load. */
  private reversedTrack(): AudioBuffer | null {
    if (this.buffer) this.reversedBuffer ??= reversedCopy(this.ctx, this.buffer);
    return this.reversedBuffer;
  }

  // ---- effects and filter --------------------------------------------------------------

  getFilterNode(): BiquadFilterNode {
    return this.deckEffects.filter();
  }

  /** The DJ filter: off at 0.5, a low-pass below, a high-pass above. */
  setFilter(value: number): void {
    this.deckEffects.setFilter(value);
  }

  getFilter(): number {
    return this.deckEffects.getFilter();
  }

  setEffectType(type: string): void {
    this.deckEffects.setEffectType(type);
  }

  setEffectEnabled(enabled: boolean): void {
    this.deckEffects.setEffectEnabled(enabled);
  }

  setEffectDepth(depth: number): void {
    this.deckEffects.setEffectDepth(depth);
  }

  setEffectBeat(beat: number): void {
    this.deckEffects.setEffectBeat(beat);
  }
}
