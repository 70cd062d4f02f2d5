import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createMusicFade, type FadeStage } from "./musicFade";

/** A gain parameter that follows its schedule the way the audio clock would, at `now`. */
function scheduledStage() {
  const context = { currentTime: 0 };
  let events: Array<{ time: number; value: number; ramp: boolean }> = [];
  const valueAt = (t: number) => {
    let value = 1;
    let from = { time: 0, value: 1 };
    for (const event of events) {
      if (event.time <= t) {
        value = event.value;
        from = event;
      } else {
        if (event.ramp)
          value =
            from.value + ((event.value - from.value) * (t - from.time)) / (event.time - from.time);
        break;
      }
    }
    return value;
  };
  const gain = {
    get value() {
      return valueAt(context.currentTime);
    },
    cancelScheduledValues(t: number) {
      events = events.filter((event) => event.time < t);
    },
    setValueAtTime(value: number, time: number) {
      events.push({ time, value, ramp: false });
    },
    linearRampToValueAtTime(value: number, time: number) {
      events.push({ time, value, ramp: true });
    },
  };
  const stage = { context, gain } as unknown as FadeStage;
  return { stage, context, valueAt };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("music fade-out", () => {
  it("falls to silence over 2 s, then stops the music and comes back to full", () => {
    const { stage, context, valueAt } = scheduledStage();
    const stop = vi.fn();
    const fade = createMusicFade(() => stage, stop);
    context.currentTime = 10;
    fade.fadeOut();
    expect(valueAt(11)).toBeCloseTo(0.5);
    vi.advanceTimersByTime(1999);
    expect(stop).not.toHaveBeenCalled();
    context.currentTime = 12;
    vi.advanceTimersByTime(1);
    expect(stop).toHaveBeenCalledTimes(1);
    expect(valueAt(12.5)).toBe(1);
    expect(fade.running).toBe(false);
  });

  it("is dropped by a cancel: the music is not stopped later and is heard at once", () => {
    const { stage, context, valueAt } = scheduledStage();
    const stop = vi.fn();
    const fade = createMusicFade(() => stage, stop);
    fade.fadeOut();
    context.currentTime = 1;
    fade.cancel();
    vi.advanceTimersByTime(5000);
    expect(stop).not.toHaveBeenCalled();
    expect(valueAt(1.5)).toBe(1);
  });

  it("restarts on a second fade, stopping the music once", () => {
    const { stage, context } = scheduledStage();
    const stop = vi.fn();
    const fade = createMusicFade(() => stage, stop);
    fade.fadeOut();
    vi.advanceTimersByTime(1500);
    context.currentTime = 1.5;
    fade.fadeOut();
    vi.advanceTimersByTime(1500);
    expect(stop).not.toHaveBeenCalled();
    vi.advanceTimersByTime(500);
    expect(stop).toHaveBeenCalledTimes(1);
  });

  it("does nothing before the music bus exists", () => {
    const stop = vi.fn();
    const fade = createMusicFade(() => null, stop);
    fade.fadeOut();
    vi.advanceTimersByTime(5000);
    expect(stop).not.toHaveBeenCalled();
    expect(fade.running).toBe(false);
  });
});
