// The arithmetic of the pad waveforms apart from the canvas: the fade envelope over the played
// region, and how the mini waveform folds its buckets into at most one column per pixel.

/** A clip's played region and fades, in seconds. */
export interface WaveRegion {
  start: number;
  end: number;
  fadeIn: number;
  fadeOut: number;
}

/**
 * Gain of the fade envelope at time t: rising over the fade-in, falling over the fade-out,
 * 1 elsewhere and outside the region. A fade of 0 or less is none.
 */
export function fadeGain(t: number, region: WaveRegion): number {
  const { start, end, fadeIn, fadeOut } = region;
  if (t < start || t > end) return 1;
  if (fadeIn > 0 && t <= start + fadeIn) return (t - start) / fadeIn;
  if (fadeOut > 0 && t >= end - fadeOut) return (end - t) / fadeOut;
  return 1;
}

/** One drawn column of the mini waveform, in logical pixels. */
export interface WaveColumn {
  x: number;
  width: number;
  /** Half height above and below the middle line. */
  halfHeight: number;
  /** Mean zero-crossing rate of its buckets. */
  rate: number;
}

/** The region of a pad as the mini waveform reads its settings. */
export function cellRegion(
  duration: number,
  settings: { startOffset?: number; endOffset?: number; fadeIn?: number; fadeOut?: number },
): WaveRegion {
  return {
    start: settings.startOffset ?? 0,
    end: settings.endOffset ?? duration,
    fadeIn: settings.fadeIn ?? 0,
    fadeOut: settings.fadeOut ?? 0,
  };
}

/**
 * Columns of the played region across a box of `width` x `height`: at most one per pixel,
 * each the loudest of its buckets, shaped by the fade envelope. None when the region is empty
 * or lies outside the clip.
 */
export function cellColumns(
  peaks: Float32Array,
  duration: number,
  region: WaveRegion,
  width: number,
  height: number,
): WaveColumn[] {
  const buckets = peaks.length / 2;
  if (!(duration > 0) || width <= 0) return [];
  const first = Math.max(0, Math.floor((region.start / duration) * buckets));
  const last = Math.min(buckets, Math.floor((region.end / duration) * buckets));
  if (last <= first) return [];
  const count = Math.max(1, Math.min(last - first, Math.floor(width)));
  const perColumn = (last - first) / count;
  const span = region.end - region.start;
  const columns: WaveColumn[] = [];
  for (let c = 0; c < count; c++) {
    const from = first + Math.floor(c * perColumn);
    const to = Math.min(last, first + Math.floor((c + 1) * perColumn));
    let amplitude = 0;
    let rateSum = 0;
    for (let b = from; b < to; b++) {
      amplitude = Math.max(amplitude, peaks[2 * b]!);
      rateSum += peaks[2 * b + 1]!;
    }
    const t = region.start + (c / count) * span;
    columns.push({
      x: (c / count) * width,
      width: Math.max(1, width / count - 0.5),
      halfHeight: 0.45 * height * amplitude * fadeGain(t, region),
      rate: to > from ? rateSum / (to - from) : 0,
    });
  }
  return columns;
}
