import { describe, expect, it } from "vitest";
import {
  byteRms,
  litCount,
  newBarState,
  peakSegment,
  segmentColor,
  segmentHeight,
  stepBar,
} from "./meterMath";

const GREEN = "#22c55e";
const YELLOW = "#eab308";
const RED = "#ef4444";

describe("meter segments", () => {
  it.each([
    [0, GREEN],
    [23, GREEN],
    [24, YELLOW],
    [30, YELLOW],
    [31, RED],
    [35, RED],
  ])("segment %s lights %s", (segment, color) => {
    expect(segmentColor(segment, true)).toBe(color);
  });

  it("unlit segments are their colour at 15 %", () => {
    expect(segmentColor(0, false)).toBe("rgba(34, 197, 94, 0.15)");
    expect(segmentColor(35, false)).toBe("rgba(239, 68, 68, 0.15)");
  });

  it.each([
    // level, lit segments, peak, peak segment (-1: none shown)
    [0, 0, 0, -1],
    [0.02, 1, 0.02, -1],
    [0.5, 18, 0.5, 17],
    [35.5 / 36, 36, 1, 35],
    [1, 36, 0.03, 0],
  ])("level %s lights %s; peak %s marks %s", (level, lit, peak, mark) => {
    expect(litCount(level)).toBe(lit);
    expect(peakSegment(peak)).toBe(mark);
  });

  it("a box too small for the segments draws none rather than negative heights", () => {
    expect(segmentHeight(20)).toBe(0);
    expect(segmentHeight(35 + 36 * 2)).toBe(2);
  });
});

const bytes = (values: number[]) => Uint8Array.from(values.map((v) => Math.round(128 + v * 127)));

describe("meter bar", () => {
  it("reads rms from 8-bit samples", () => {
    expect(byteRms(bytes(new Array(128).fill(0)))).toBe(0);
    expect(byteRms(bytes(Array.from({ length: 128 }, (_, i) => (i % 2 ? 1 : -1))))).toBeCloseTo(
      1,
      1,
    );
    const sine = Array.from({ length: 128 }, (_, i) => 0.25 * Math.sin((2 * Math.PI * i) / 32));
    expect(byteRms(bytes(sine))).toBeCloseTo(0.177, 2);
  });

  it("rises toward a full-scale level by 0.45 of the distance a frame and lights all 36", () => {
    const bar = newBarState();
    stepBar(bar, 1);
    expect(bar.level).toBeCloseTo(0.45, 9);
    stepBar(bar, 1);
    expect(bar.level).toBeCloseTo(0.45 + 0.55 * 0.45, 9);
    for (let i = 0; i < 10; i++) stepBar(bar, 1);
    expect(litCount(bar.level)).toBe(36);
  });

  it("a quarter-scale sine settles near 20 green segments", () => {
    const bar = newBarState();
    for (let i = 0; i < 60; i++) stepBar(bar, 0.177);
    expect(litCount(bar.level)).toBe(20);
    expect(segmentColor(19, true)).toBe(GREEN);
  });

  it("holds the peak 40 frames after a burst, then lets it fall 0.015 a frame until it is gone", () => {
    const bar = newBarState();
    for (let i = 0; i < 20; i++) stepBar(bar, 1);
    const top = bar.peak;
    for (let i = 0; i < 40; i++) stepBar(bar, 0);
    expect(bar.peak).toBe(top);
    stepBar(bar, 0);
    expect(bar.peak).toBeCloseTo(top - 0.015, 9);
    for (let i = 0; i < 200; i++) stepBar(bar, 0);
    expect(bar.peak).toBeLessThan(0.02);
    expect(peakSegment(bar.peak)).toBe(-1);
  });
});
