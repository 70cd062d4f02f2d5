// The tempo detector off the page thread: a low-passed signal in, its tempo or the error out.

import { tempoOfSignal } from "./tempoDetector";

export interface TempoRequest {
  id: number;
  samples: Float32Array;
  /** The rate the samples were rendered at, not the track's own. */
  sampleRate: number;
}

export type TempoReply = { id: number; tempo: number } | { id: number; error: string };

self.onmessage = ({ data }: MessageEvent<TempoRequest>) => {
  let reply: TempoReply;
  try {
    reply = { id: data.id, tempo: tempoOfSignal(data.samples, data.sampleRate) };
  } catch (error) {
    reply = { id: data.id, error: error instanceof Error ? error.message : String(error) };
  }
  self.postMessage(reply);
};
