// Tempo of a decoded track. The detector runs in a worker of its own, made on first use, so
// the page starts without it and a long analysis never holds up a frame.

import { foldTempo } from "./playerMath";
import type { TempoReply, TempoRequest } from "./tempo.worker";

/** The kick and the bass carry the beat; what is above this is left out of the analysis. */
const LOW_PASS_HZ = 240;
/**
 * The analysis is rendered at this rate whatever the track's own: far above the low pass, so
 * nothing the detector uses is lost, and a quarter of the samples of a 44.1 kHz track.
 */
const ANALYSIS_RATE = 11025;

interface Pending {
  resolve: (tempo: number) => void;
  reject: (error: Error) => void;
}

let worker: Worker | null = null;
let nextId = 0;
const pending = new Map<number, Pending>();

/**
 * The whole track mixed to mono, low-passed and brought down to the analysis rate, rendered
 * off the audio thread. A source resamples without filtering, so bright sounds (hats, noise)
 * near multiples of the analysis rate would fold down onto the beat: copies of the track
 * started one source sample apart are averaged, so that each analysis sample stands for all
 * the source samples it replaces.
 */
async function lowPassed(buffer: AudioBuffer): Promise<Float32Array> {
  const length = Math.max(1, Math.ceil(buffer.duration * ANALYSIS_RATE));
  const context = new OfflineAudioContext(1, length, ANALYSIS_RATE);
  const filter = context.createBiquadFilter();
  filter.type = "lowpass";
  filter.frequency.value = LOW_PASS_HZ;
  filter.connect(context.destination);
  const taps = Math.max(1, Math.round(buffer.sampleRate / ANALYSIS_RATE));
  const average = context.createGain();
  average.gain.value = 1 / taps;
  average.connect(filter);
  for (let tap = 0; tap < taps; tap++) {
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(average);
    source.start(0, tap / buffer.sampleRate);
  }
  return (await context.startRendering()).getChannelData(0);
}

async function tempoWorker(): Promise<Worker> {
  if (worker) return worker;
  const { default: TempoWorker } = await import("./tempo.worker?worker&inline");
  if (worker) return worker;
  const made = new TempoWorker();
  made.onmessage = ({ data }: MessageEvent<TempoReply>) => {
    const request = pending.get(data.id);
    pending.delete(data.id);
    if ("error" in data) request?.reject(new Error(data.error));
    else request?.resolve(data.tempo);
  };
  // A worker that fails is dropped with what it was given; the next analysis makes another.
  made.onerror = (event) => {
    event.preventDefault();
    made.terminate();
    if (worker === made) worker = null;
    const failed = [...pending.values()];
    pending.clear();
    for (const request of failed) request.reject(new Error(event.message || "tempo worker failed"));
  };
  worker = made;
  return made;
}

/**
 * The track's tempo in BPM within 90-180, the whole track analysed; rejects when no beats
 * are found.
 */
export async function detectTempo(buffer: AudioBuffer): Promise<number> {
  const samples = await lowPassed(buffer);
  const target = await tempoWorker();
  const id = ++nextId;
  const tempo = await new Promise<number>((resolve, reject) => {
    pending.set(id, { resolve, reject });
    const request: TempoRequest = { id, samples, sampleRate: ANALYSIS_RATE };
    // Moved, not copied: nothing else reads the rendered buffer.
    target.postMessage(request, [samples.buffer]);
  });
  return foldTempo(tempo);
}
