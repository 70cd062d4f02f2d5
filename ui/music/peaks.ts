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
 * Writes column `column` over the sample indices `from` .. `to` (exclusive), each taken as
 * min(index, last) so short buffers repeat their last sample. `nominal` divides the crossings.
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
  const last = left.length - 1;
  let largest = 0;
  let smallest = 0;
  let crossings = 0;
  let previous = 0;
  for (let j = from; j < to; j++) {
    const i = j < last ? j : last;
    const v = (left[i]! + right[i]!) * 0.5;
    if (v > largest) largest = v;
    if (v < smallest) smallest = v;
    if (previous < 0 !== v < 0) crossings++;
    previous = v;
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
