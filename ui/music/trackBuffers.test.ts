import { afterEach, describe, expect, it, vi } from "vitest";
import { TRACK_DECODE_FAILED, TrackBufferCache } from "./trackBuffers";

const MiB = 1024 ** 2;

/** A context whose decoder takes `seconds` of the (fake) clock for any bytes. */
function slowDecoder(seconds: number): BaseAudioContext {
  const buffer = { length: 1, numberOfChannels: 1, getChannelData: () => new Float32Array(1) };
  return {
    decodeAudioData: () =>
      new Promise((resolve) => setTimeout(() => resolve(buffer), seconds * 1000)),
  } as unknown as BaseAudioContext;
}

/** Loads `bytes` through a cache whose decodes take `seconds`; the outcome once settled. */
async function loadOutcome(bytes: number, seconds: number): Promise<string> {
  const context = slowDecoder(seconds);
  const cache = new TrackBufferCache({
    context: () => context,
    read: async () => new ArrayBuffer(bytes),
  });
  const outcome = cache.load("blob:track").then(
    () => "decoded",
    (error: Error) => error.message,
  );
  await vi.runAllTimersAsync();
  return outcome;
}

describe("track decode limit", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    // A clip-sized file keeps the clips' 10 s.
    { bytes: 64 * 1024, seconds: 9, outcome: "decoded" },
    { bytes: 64 * 1024, seconds: 11, outcome: TRACK_DECODE_FAILED },
    // A long mix (a 60-minute MP3 is about 55 MiB) may take minutes in the window's decoder.
    { bytes: 55 * MiB, seconds: 90, outcome: "decoded" },
    // ...but a decode that never ends is still given up.
    { bytes: 55 * MiB, seconds: 3600, outcome: TRACK_DECODE_FAILED },
  ])("$bytes bytes decoding for $seconds s: $outcome", async ({ bytes, seconds, outcome }) => {
    vi.useFakeTimers();
    expect(await loadOutcome(bytes, seconds)).toBe(outcome);
  });
});
