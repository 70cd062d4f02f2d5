import { describe, expect, it } from "vitest";
import {
  type BarState,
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
    expect(bar.peak).toBeCloseTo(top, 9);
    stepBar(bar, 0);
    expect(bar.peak).toBeCloseTo(top - 0.015, 9);
    for (let i = 0; i < 200; i++) stepBar(bar, 0);
    expect(bar.peak).toBeLessThan(0.02);
    expect(peakSegment(bar.peak)).toBe(-1);
  });

  /** A bar fed a full-scale burst for 0.3 s and then silence, read at `fps` for `seconds`. */
  function burstThenSilence(fps: number, seconds: number): BarState {
    const bar = newBarState();
    const frameMs = 1000 / fps;
    let at = 0;
    while (at + frameMs <= 300 + 1e-6) {
      stepBar(bar, 1, frameMs);
      at += frameMs;
    }
    while (at + frameMs <= seconds * 1000 + 1e-6) {
      stepBar(bar, 0, frameMs);
      at += frameMs;
    }
    return bar;
  }

  // Burst ends at 0.3 s, the peak holds to 0.97 s and falls 0.9 a second: gone by about 2.1 s.
  it.each([60, 30, 15, 8])("shows the same rise, hold and fall at %s frames a second", (fps) => {
    const full = burstThenSilence(fps, 0.3);
    expect(litCount(full.level)).toBe(36);
    expect(peakSegment(full.peak)).toBe(35);
    // The level has dropped within a fifth of a second, the peak mark still holds.
    const held = burstThenSilence(fps, 0.9);
    expect(litCount(held.level)).toBe(0);
    expect(peakSegment(held.peak)).toBe(35);
    // Half a second into the fall it has come down by about 0.45.
    const falling = burstThenSilence(fps, 0.3 + 0.667 + 0.5);
    expect(falling.peak).toBeGreaterThan(0.5);
    expect(falling.peak).toBeLessThan(0.6);
    expect(peakSegment(burstThenSilence(fps, 2.2).peak)).toBe(-1);
  });

  it("keeps the level a frame at a time would reach, whatever the step", () => {
    const oneStep = newBarState();
    stepBar(oneStep, 0.2, 100);
    const manySteps = newBarState();
    for (let i = 0; i < 6; i++) stepBar(manySteps, 0.2, 100 / 6);
    expect(oneStep.level).toBeCloseTo(manySteps.level, 9);
  });
});
