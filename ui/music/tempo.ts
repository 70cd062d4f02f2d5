// Tempo of a decoded track. The detector runs in a worker of its own, made on first use, so
// the page starts without it and a long analysis never holds up a frame.

import { foldTempo } from "./playerMath";
import type { TempoReply, TempoRequest } from "./tempo.worker";

/** The kick and the bass carry the beat; what is above this is left out of the analysis. */
const LOW_PASS_HZ = 240;

interface Pending {
  resolve: (tempo: number) => void;
  reject: (error: Error) => void;
}

let worker: Worker | null = null;
let nextId = 0;
const pending = new Map<number, Pending>();

/** The whole track mixed to mono and low-passed, rendered off the audio thread. */
async function lowPassed(buffer: AudioBuffer): Promise<Float32Array> {
  const context = new OfflineAudioContext(1, buffer.length, buffer.sampleRate);
  const filter = context.createBiquadFilter();
  filter.type = "lowpass";
  filter.frequency.value = LOW_PASS_HZ;
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(filter).connect(context.destination);
  source.start(0);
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
    const request: TempoRequest = { id, samples, sampleRate: buffer.sampleRate };
    target.postMessage(request);
  });
  return foldTempo(tempo);
}
