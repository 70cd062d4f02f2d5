import { describe, expect, it } from "vitest";
import { buildOverviewPeaks, buildZoomPeaks, type PeakSource } from "./peaks";

/** A decoded buffer made of the given channels. */
function bufferOf(channels: number[][] | Float32Array[], sampleRate = 44100): PeakSource {
  const data = channels.map((c) => Float32Array.from(c));
  const length = data[0]!.length;
  return {
    numberOfChannels: data.length,
    length,
    sampleRate,
    duration: length / sampleRate,
    getChannelData: (channel: number) => data[channel]!,
  };
}

const column = (peaks: Float32Array, k: number) => Array.from(peaks.slice(k * 3, k * 3 + 3));
const columns = (peaks: Float32Array) => peaks.length / 3;

/** A noisy, signed signal so every statistic of a column matters. */
const wobble = (n: number, seed = 1) =>
  Array.from({ length: n }, (_, i) => Math.sin(i * 0.37 * seed) * 0.6 + Math.cos(i * 1.9) * 0.3);

describe("peak builders", () => {
  it("read a mono buffer as a stereo one with two equal channels", () => {
    const signal = wobble(50_000);
    const mono = bufferOf([signal]);
    const stereo = bufferOf([signal, signal]);
    expect(buildOverviewPeaks(mono)).toEqual(buildOverviewPeaks(stereo));
    expect(buildZoomPeaks(mono)).toEqual(buildZoomPeaks(stereo));
  });

  it("take the mid signal of two channels", () => {
    const peaks = buildZoomPeaks(bufferOf([new Array(441).fill(0.8), new Array(441).fill(-0.2)]));
    expect(column(peaks, 0)).toEqual([Math.fround(0.3), 0, 0]);
  });

  it("give a clip shorter than one column 4000 one-sample columns repeating its last sample", () => {
    const positiveEnd = buildOverviewPeaks(bufferOf([[0.5, -0.25, 0.75]]));
    expect(columns(positiveEnd)).toBe(4000);
    expect(column(positiveEnd, 0)).toEqual([0.5, 0, 0]);
    expect(column(positiveEnd, 1)).toEqual([0, -0.25, 1]);
    expect(column(positiveEnd, 2)).toEqual([0.75, 0, 0]);
    expect(column(positiveEnd, 3999)).toEqual([0.75, 0, 0]);
    const negativeEnd = buildOverviewPeaks(bufferOf([[0.5, -0.25]]));
    expect(column(negativeEnd, 3999)).toEqual([0, -0.25, 1]);
  });

  it.each([
    ["overview", buildOverviewPeaks],
    ["zoom", buildZoomPeaks],
  ])("give 0, 0 and rate 0 for digital silence (%s)", (_name, build) => {
    const peaks = build(bufferOf([new Array(90_000).fill(0), new Array(90_000).fill(0)]));
    expect(peaks.every((value) => value === 0)).toBe(true);
  });

  it("count one crossing per column for a constant negative signal", () => {
    const n = 8000 * 3;
    const overview = buildOverviewPeaks(bufferOf([new Array(n).fill(-0.5)]));
    expect(column(overview, 0)).toEqual([0, -0.5, Math.fround(1 / 6)]);
    expect(column(overview, 3999)).toEqual([0, -0.5, Math.fround(1 / 6)]);
    const zoom = buildZoomPeaks(bufferOf([new Array(882).fill(-0.5)]));
    expect(column(zoom, 1)).toEqual([0, -0.5, Math.fround(1 / 441)]);
  });

  it("cover the first 4000 x floor(n / 4000) samples in the overview", () => {
    // 4000 columns of 2 samples; the 3 samples past them hold a spike that must not show.
    const signal = new Array(8003).fill(0.1);
    signal[8001] = 0.9;
    const peaks = buildOverviewPeaks(bufferOf([signal]));
    expect(Math.max(...Array.from({ length: 4000 }, (_, c) => peaks[c * 3]!))).toBeCloseTo(0.1);
  });

  it("end the zoom series with a partial column whose rate is still divided by 441", () => {
    const signal = new Array(441_220).fill(0.25);
    signal[441_000] = -0.5;
    const peaks = buildZoomPeaks(bufferOf([signal]));
    expect(columns(peaks)).toBe(1001);
    // One sample below zero in the 220 of the last column: two crossings.
    expect(column(peaks, 1000)).toEqual([0.25, -0.5, Math.fround(2 / 441)]);
  });

  it("keep zoom columns under their time at 22,050 Hz, with no drift over a long track", () => {
    const rate = 22_050;
    const seconds = 600;
    // Negative in exactly one sample: the one at 599.5 s.
    const signal = new Float32Array(rate * seconds).fill(0.1);
    const mark = 599.5;
    signal[Math.round(mark * rate)] = -0.9;
    const peaks = buildZoomPeaks(bufferOf([signal], rate));
    expect(columns(peaks)).toBe(60_000);
    const marked = Array.from({ length: 60_000 }, (_, k) => k).filter((k) => peaks[k * 3 + 1]! < 0);
    // A floor(rate / 100) column length would put it 30 columns late, at 5995 + 30.
    expect(marked).toEqual([mark * 100]);
  });
});
