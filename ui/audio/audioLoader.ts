// Reads the bytes behind a media reference and decodes them once per page: every later play of
// the same reference gets the same buffer at once.

import { invoke, isHostRuntime } from "../runtime";
import { classifyMediaReference } from "../lib/mediaReference";
import { loadableUrl } from "../runtime/assetUrl";
import type { MediaReference } from "../lib/mediaTypes";
import { getAudioContext } from "./audioContext";

export const DECODE_FAILED = "Failed to decode audio data.";
/** How long a pad clip may take to decode. */
export const DECODE_LIMIT_MS = 10_000;

const decodedBuffers = new Map<MediaReference, AudioBuffer>();
const inFlight = new Map<MediaReference, Promise<AudioBuffer>>();

/**
 * The bytes behind a reference, in a buffer of their own. The page cannot open a plain path,
 * so inside the host the host reads it; everything else is fetched, and an error page comes
 * back as bytes that fail later, at decoding.
 */
export async function readAudioBytes(reference: MediaReference): Promise<ArrayBuffer> {
  if (isHostRuntime && classifyMediaReference(reference) === "path") {
    const bytes = await invoke<Uint8Array>("read_audio_file", { path: reference });
    // Decoding takes the buffer over, and the reply may be a view into a larger one.
    return bytes.slice().buffer;
  }
  const response = await fetch(loadableUrl(reference));
  return response.arrayBuffer();
}

/** The decoded clip of a reference when it is in the cache already, without waiting. */
export function decodedAudioBuffer(reference: MediaReference): AudioBuffer | undefined {
  return decodedBuffers.get(reference);
}

/** Keeps a clip decoded before its reference existed, so its first press starts at once. */
export function keepDecoded(reference: MediaReference, buffer: AudioBuffer): void {
  if (!decodedBuffers.has(reference)) decodedBuffers.set(reference, buffer);
}

/**
 * The decoded clip of a reference, from the cache when it is there. Callers asking while a
 * load runs share it; a failed load leaves nothing behind, so the next call tries again.
 */
export function loadAudioBuffer(reference: MediaReference): Promise<AudioBuffer> {
  const cached = decodedBuffers.get(reference);
  if (cached) return Promise.resolve(cached);
  const running = inFlight.get(reference);
  if (running) return running;
  const load = decodeReference(reference).finally(() => inFlight.delete(reference));
  inFlight.set(reference, load);
  return load;
}

async function decodeReference(reference: MediaReference): Promise<AudioBuffer> {
  const context = getAudioContext();
  const bytes = await readAudioBytes(reference);
  const buffer = await decodeGuarded(context, bytes, DECODE_FAILED);
  decodedBuffers.set(reference, buffer);
  return buffer;
}

/**
 * Decodes within `limitMs` (10 s unless given), failing with `failure` as its message
 * otherwise, and zeroes every sample that is not a finite number: a NaN would poison every
 * node downstream of the source, and the bus with it. A decode finishing after the limit is
 * dropped.
 */
export async function decodeGuarded(
  context: BaseAudioContext,
  bytes: ArrayBuffer,
  failure: string,
  limitMs = DECODE_LIMIT_MS,
): Promise<AudioBuffer> {
  let buffer: AudioBuffer;
  try {
    buffer = await withinLimit(context.decodeAudioData(bytes), limitMs);
  } catch {
    throw new Error(failure);
  }
  for (let channel = 0; channel < buffer.numberOfChannels; channel++) {
    zeroNonFinite(buffer.getChannelData(channel));
  }
  return buffer;
}

/** The promise's outcome, or a rejection once `ms` have passed first. */
function withinLimit<T>(promise: Promise<T>, ms: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expiry = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(() => reject(new Error("Decode timeout")), ms);
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

/** Sets every sample that is not a finite number to 0; gives how many it changed. */
export function zeroNonFinite(samples: Float32Array): number {
  let changed = 0;
  for (let i = 0; i < samples.length; i++) {
    if (!Number.isFinite(samples[i])) {
      samples[i] = 0;
      changed++;
    }
  }
  return changed;
}
