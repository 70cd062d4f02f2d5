// The arithmetic of a pad voice, apart from the audio graph: what part of the clip it plays,
// when its envelope moves, how it splits into dry and reverb, and how its meter reads.

import { clamp } from "../lib/helpers";
import type { PadSettings } from "../state/padRecords";

/** The shortest tail a start offset leaves, so a voice never plays nothing. */
export const MIN_REGION_SECONDS = 0.01;
/** The envelope never jumps: even with no attack or fade-in it rises over this time. */
export const MIN_RISE_SECONDS = 0.001;
/** Progress of a very short voice still takes at least this long to run out. */
export const MIN_PLAY_STATE_MS = 100;
/** Bytes of the voice analyser's window that the meter reads. */
export const LEVEL_WINDOW = 128;
/** The meter reads full scale at an rms of 1 / 3.2 = 0.3125. */
const LEVEL_SCALE = 3.2;

/** A stretch of the buffer in buffer seconds. */
export interface PlayRegion {
  start: number;
  length: number;
}

/** The played region: the start kept inside the clip, an end offset honoured only past it. */
export function playRegion(
  bufferDuration: number,
  startOffset: number,
  endOffset?: number,
): PlayRegion {
  const start = clamp(startOffset, 0, Math.max(0, bufferDuration - MIN_REGION_SECONDS));
  let length = bufferDuration - start;
  if (endOffset !== undefined && endOffset > start) length = Math.min(length, endOffset - start);
  return { start, length };
}

/** The settings a voice starts with; fields a caller leaves out take the engine's defaults. */
export function voiceSettings(settings: Partial<PadSettings>): PadSettings {
  return {
    volume: settings.volume ?? 1,
    pitch: settings.pitch ?? 1,
    pan: settings.pan ?? 0,
    reverb: settings.reverb ?? 0,
    fadeIn: settings.fadeIn ?? 0,
    fadeOut: settings.fadeOut ?? 0,
    attack: settings.attack ?? 0.05,
    release: settings.release ?? 0,
    startOffset: settings.startOffset ?? 0,
    endOffset: settings.endOffset,
  };
}

/** Everything a decoded voice needs to be wired and scheduled, times relative to its start. */
export interface VoicePlan {
  region: PlayRegion;
  /** Seconds the region takes to sound once at the voice's playback rate. */
  soundingSeconds: number;
  playbackRate: number;
  volume: number;
  rise: number;
  /** The fall to silence at the region's end; null for loops and without a fade-out. */
  fall: { from: number; to: number } | null;
  pan: number;
  dry: number;
  send: number;
  /** The play state's length for progress, in milliseconds. */
  durationMs: number;
}

/**
 * Plans one decoded voice. Times are wall seconds: a region played at pitch 2 sounds for half
 * its buffer length, so the fade-out and progress follow what is heard.
 */
export function planVoice(
  bufferDuration: number,
  partial: Partial<PadSettings>,
  loop: boolean,
): VoicePlan {
  const settings = voiceSettings(partial);
  const region = playRegion(bufferDuration, settings.startOffset, settings.endOffset);
  const soundingSeconds = region.length / timeScale(settings.pitch);
  const rise = Math.max(MIN_RISE_SECONDS, settings.attack, settings.fadeIn);
  let fall: VoicePlan["fall"] = null;
  if (settings.fadeOut > 0 && !loop) {
    fall = { from: Math.max(soundingSeconds - settings.fadeOut, rise), to: soundingSeconds };
  }
  return {
    region,
    soundingSeconds,
    playbackRate: settings.pitch,
    volume: settings.volume,
    rise,
    fall,
    pan: clamp(settings.pan, -1, 1),
    ...reverbMix(settings.reverb),
    durationMs: Math.max(soundingSeconds * 1000, MIN_PLAY_STATE_MS),
  };
}

/** How much faster than the buffer's own time a voice runs; non-positive rates count as 1. */
export function timeScale(playbackRate: number): number {
  return playbackRate > 0 ? playbackRate : 1;
}

/** The dry level and the reverb send of a reverb amount: the send takes up to half. */
export function reverbMix(reverb: number): { dry: number; send: number } {
  const amount = clamp(reverb, 0, 1);
  return { dry: 1 - amount / 2, send: amount / 2 };
}

/** The meter level of unsigned time-domain bytes (128 is silence), full at rms 0.3125. */
export function meterLevel(bytes: Uint8Array, count = LEVEL_WINDOW): number {
  const n = Math.min(count, bytes.length);
  if (n === 0) return 0;
  let sum = 0;
  for (let i = 0; i < n; i++) {
    const sample = ((bytes[i] as number) - 128) / 128;
    sum += sample * sample;
  }
  return Math.min(1, Math.sqrt(sum / n) * LEVEL_SCALE);
}

/** How far a voice has come: a loop starts over every `durationMs`, a one-shot stops at 1. */
export function voiceProgress(elapsedMs: number, durationMs: number, loop: boolean): number {
  if (loop) return (elapsedMs % durationMs) / durationMs;
  return Math.min(1, elapsedMs / durationMs);
}
