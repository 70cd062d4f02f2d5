// Peak series of a decoded track for the waveform views: per column the largest and smallest
// mid-signal sample and the zero-crossing rate, three floats a column.

/** What the builders read of a decoded buffer. */
export type PeakSource = Pick<
  AudioBuffer,
  "numberOfChannels" | "length" | "sampleRate" | "duration" | "getChannelData"
>;

/** Three floats per column: largest (>= 0), smallest (<= 0), zero-crossing rate. */
export type WaveformPeaks = Float32Array;

export const OVERVIEW_COLUMNS = 4000;
export const ZOOM_COLUMNS_PER_SECOND = 100;

/** The two channels the mid signal averages; a mono buffer uses its channel twice. */
function channelsOf(buffer: PeakSource): [Float32Array, Float32Array] {
  const left = buffer.getChannelData(0);
  return [left, buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : left];
}

/**
 * Writes column `column` over the sample indices `from` .. `to` (exclusive). Indices past the
 * last sample read the last sample, so short buffers repeat it. `nominal` divides the
 * crossings. One tight loop per channel layout: this runs over every sample of a track.
 */
function fillColumn(
  peaks: Float32Array,
  column: number,
  left: Float32Array,
  right: Float32Array,
  from: number,
  to: number,
  nominal: number,
): void {
  const end = Math.min(to, left.length);
  let largest = 0;
  let smallest = 0;
  let crossings = 0;
  let wasNegative = 0;
  if (left === right) {
    for (let i = from; i < end; i++) {
      const v = left[i]!;
      largest = Math.max(largest, v);
      smallest = Math.min(smallest, v);
      // Branch-free: noise changes sign at random, which a branch would mispredict.
      const negative = +(v < 0);
      crossings += negative ^ wasNegative;
      wasNegative = negative;
    }
  } else {
    for (let i = from; i < end; i++) {
      // The sum has the mid's sign; it is halved once the column is done.
      const v = left[i]! + right[i]!;
      largest = Math.max(largest, v);
      smallest = Math.min(smallest, v);
      // Branch-free: noise changes sign at random, which a branch would mispredict.
      const negative = +(v < 0);
      crossings += negative ^ wasNegative;
      wasNegative = negative;
    }
    largest *= 0.5;
    smallest *= 0.5;
  }
  // Past the end: the last sample again, which can change sign only once, from 0 at the start.
  if (to > end) {
    const last = left.length - 1;
    const v = (left[last]! + right[last]!) * 0.5;
    if (v > largest) largest = v;
    if (v < smallest) smallest = v;
    if (Number(v < 0) !== wasNegative) crossings++;
  }
  peaks[column * 3] = largest;
  peaks[column * 3 + 1] = smallest;
  peaks[column * 3 + 2] = Math.min(1, crossings / nominal);
}

/** 4000 columns spread evenly over the track; the last n mod 4000 samples stay out. */
export function buildOverviewPeaks(buffer: PeakSource): WaveformPeaks {
  const peaks = new Float32Array(OVERVIEW_COLUMNS * 3);
  if (buffer.length === 0) return peaks;
  const [left, right] = channelsOf(buffer);
  const perColumn = Math.max(1, Math.floor(buffer.length / OVERVIEW_COLUMNS));
  for (let c = 0; c < OVERVIEW_COLUMNS; c++) {
    fillColumn(peaks, c, left, right, c * perColumn, (c + 1) * perColumn, perColumn);
  }
  return peaks;
}

/**
 * 100 columns a second: column k is drawn at k / 100 s and covers the samples from
 * floor(k x rate / 100) up to floor((k + 1) x rate / 100), so it stays under its time at any
 * sample rate. Crossings are divided by the mean column length, in the short last one too.
 */
export function buildZoomPeaks(buffer: PeakSource): WaveformPeaks {
  const columns = Math.ceil((buffer.length / buffer.sampleRate) * ZOOM_COLUMNS_PER_SECOND);
  const peaks = new Float32Array(columns * 3);
  if (buffer.length === 0) return peaks;
  const [left, right] = channelsOf(buffer);
  const perSecond = buffer.sampleRate / ZOOM_COLUMNS_PER_SECOND;
  for (let k = 0; k < columns; k++) {
    const from = Math.floor(k * perSecond);
    const to = Math.min(buffer.length, Math.floor((k + 1) * perSecond));
    fillColumn(peaks, k, left, right, from, to, perSecond);
  }
  return peaks;
}
