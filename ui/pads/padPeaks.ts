// Waveform data of a pad's clip: per time bucket the loudest sample and how often the signal
// crosses zero, which the waveform styles turn into brightness.

/** Buckets of a pad cell's mini waveform. */
export const CELL_PEAK_BUCKETS = 4000;
/** Buckets of the sample editor's views. */
export const EDITOR_PEAK_BUCKETS = 800;

/**
 * `buckets` pairs in time order: element 2b is the largest absolute sample of bucket b, 2b+1
 * its crossings per sample. Samples past the last whole bucket are not read; a clip shorter
 * than one sample per bucket gives silence (zeros, never NaN).
 */
export function computePeaks(samples: Float32Array, buckets: number): Float32Array {
  const peaks = new Float32Array(buckets * 2);
  const length = Math.floor(samples.length / buckets);
  if (length === 0) return peaks;
  for (let b = 0; b < buckets; b++) {
    let max = 0;
    let crossings = 0;
    let previous = 0;
    const first = b * length;
    for (let i = first; i < first + length; i++) {
      const x = samples[i]!;
      const magnitude = x < 0 ? -x : x;
      if (magnitude > max) max = magnitude;
      if ((x >= 0 && previous < 0) || (x < 0 && previous >= 0)) crossings++;
      previous = x;
    }
    peaks[2 * b] = max;
    peaks[2 * b + 1] = crossings / length;
  }
  return peaks;
}

/** What the pad waveforms draw: the bucket pairs and the clip's length in seconds. */
export interface PadPeaks {
  peaks: Float32Array;
  duration: number;
}

const peaksByBuffer = new WeakMap<AudioBuffer, Map<number, PadPeaks>>();

/**
 * The peaks of channel 0 of a decoded clip. Clips stay decoded for the page's life, so the
 * peaks are kept with them and a bank shown again draws at once.
 */
export function peaksOfBuffer(buffer: AudioBuffer, buckets: number): PadPeaks {
  let byCount = peaksByBuffer.get(buffer);
  if (!byCount) {
    byCount = new Map();
    peaksByBuffer.set(buffer, byCount);
  }
  let result = byCount.get(buckets);
  if (!result) {
    result = { peaks: computePeaks(buffer.getChannelData(0), buckets), duration: buffer.duration };
    byCount.set(buckets, result);
  }
  return result;
}
