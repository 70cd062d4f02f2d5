// Decoded tracks for the music player, its read-ahead and the waveform views: read once,
// decoded once, and kept while there is room.

import { getAudioContext } from "../audio/audioContext";
import { DECODE_LIMIT_MS, decodeGuarded, readAudioBytes } from "../audio/audioLoader";
import type { MediaReference } from "../lib/mediaTypes";

/** What a track load reports when its bytes are no audio or take too long to decode. */
export const TRACK_DECODE_FAILED = "Failed to decode audio file";

/** Decode time a track gets per mebibyte of its file, on top of a clip's limit. */
export const TRACK_DECODE_MS_PER_MIB = 2_000;

/**
 * How long a track of `byteLength` bytes may take to decode: a long mix needs far longer than
 * a pad clip, and the window's decoder is slow, so the limit grows with the file.
 */
export function trackDecodeLimitMs(byteLength: number): number {
  const mebibytes = Math.max(0, byteLength) / 1024 ** 2;
  return DECODE_LIMIT_MS + Math.ceil(mebibytes * TRACK_DECODE_MS_PER_MIB);
}

/** At most this many decoded tracks are kept. */
export const TRACK_CACHE_ENTRIES = 10;
/** ...and at most this many bytes of decoded samples (a 5-minute stereo track is ~110 MB). */
export const TRACK_CACHE_BYTES = 1.5 * 1024 ** 3;

/** Bytes of samples a decoded buffer holds. */
export function decodedBytes(buffer: Pick<AudioBuffer, "length" | "numberOfChannels">): number {
  return buffer.length * buffer.numberOfChannels * Float32Array.BYTES_PER_ELEMENT;
}

export interface TrackBufferCacheOptions {
  /** Where decoding happens; the page's shared context by default. */
  context?: () => BaseAudioContext;
  /** The bytes behind a reference; the shared reader (host for plain paths, else fetch). */
  read?: (url: MediaReference) => Promise<ArrayBuffer>;
  maxEntries?: number;
  maxBytes?: number;
}

/**
 * Decoded buffers by URL, least recently used out first once either bound is passed.
 * Concurrent loads of one URL share one read and one decode.
 */
export class TrackBufferCache {
  private readonly entries = new Map<MediaReference, AudioBuffer>();
  private readonly inFlight = new Map<MediaReference, Promise<AudioBuffer>>();
  private bytes = 0;
  private readonly context: () => BaseAudioContext;
  private readonly read: (url: MediaReference) => Promise<ArrayBuffer>;
  private readonly maxEntries: number;
  private readonly maxBytes: number;

  constructor(options: TrackBufferCacheOptions = {}) {
    this.context = options.context ?? getAudioContext;
    this.read = options.read ?? readAudioBytes;
    this.maxEntries = options.maxEntries ?? TRACK_CACHE_ENTRIES;
    this.maxBytes = options.maxBytes ?? TRACK_CACHE_BYTES;
  }

  /** The cached buffer of a URL without touching its age, or undefined. */
  peek(url: MediaReference): AudioBuffer | undefined {
    return this.entries.get(url);
  }

  /** URLs held, least recently used first. */
  urls(): MediaReference[] {
    return [...this.entries.keys()];
  }

  /**
   * The decoded buffer of a URL. Rejects with the read's own error, or with
   * "Failed to decode audio file" when the bytes do not decode in the time their size allows.
   */
  load(url: MediaReference): Promise<AudioBuffer> {
    const cached = this.entries.get(url);
    if (cached) {
      this.touch(url, cached);
      return Promise.resolve(cached);
    }
    const running = this.inFlight.get(url);
    if (running) return running;
    const load = this.decode(url).finally(() => this.inFlight.delete(url));
    this.inFlight.set(url, load);
    return load;
  }

  private async decode(url: MediaReference): Promise<AudioBuffer> {
    const context = this.context();
    const bytes = await this.read(url);
    const limit = trackDecodeLimitMs(bytes.byteLength);
    const buffer = await decodeGuarded(context, bytes, TRACK_DECODE_FAILED, limit);
    this.store(url, buffer);
    return buffer;
  }

  private touch(url: MediaReference, buffer: AudioBuffer): void {
    this.entries.delete(url);
    this.entries.set(url, buffer);
  }

  private store(url: MediaReference, buffer: AudioBuffer): void {
    const previous = this.entries.get(url);
    if (previous) {
      this.bytes -= decodedBytes(previous);
      this.entries.delete(url);
    }
    this.entries.set(url, buffer);
    this.bytes += decodedBytes(buffer);
    // The newest entry stays even when it alone passes the byte bound: it is about to play.
    for (const [oldest, old] of this.entries) {
      if (this.entries.size <= this.maxEntries && this.bytes <= this.maxBytes) break;
      if (oldest === url) break;
      this.entries.delete(oldest);
      this.bytes -= decodedBytes(old);
    }
  }
}

/**
 * Tracks the page's cache keeps: the playing one, the queue's next one and one a view drew.
 * A decoded track is 10-20 MB a minute, so a show that keeps more grows by every track it plays.
 */
export const PAGE_TRACK_ENTRIES = 3;
/** ...and at most this many bytes of them; the track about to play stays whatever its size. */
export const PAGE_TRACK_BYTES = 512 * 1024 ** 2;

/** The page's cache, shared by the player, the deck's read-ahead and the waveform views. */
export const trackBuffers = new TrackBufferCache({
  maxEntries: PAGE_TRACK_ENTRIES,
  maxBytes: PAGE_TRACK_BYTES,
});

/** The decoded buffer of a URL, or null after a warning when it cannot be read or decoded. */
export async function preloadTrackBuffer(url: MediaReference): Promise<AudioBuffer | null> {
  try {
    return await trackBuffers.load(url);
  } catch (error) {
    console.warn("Failed to preload track:", error);
    return null;
  }
}
