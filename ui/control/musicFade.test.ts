import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createMusicFade } from "./musicFade";

function fakePlayer() {
  return { fadeOut: vi.fn(), stop: vi.fn(), startedAt: 5 };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("music fade-out", () => {
  it("fades the track over 2 s, then stops the music once", () => {
    const player = fakePlayer();
    const fade = createMusicFade(() => player);
    fade.fadeOut();
    expect(player.fadeOut).toHaveBeenCalledExactlyOnceWith(2);
    vi.advanceTimersByTime(1999);
    expect(player.stop).not.toHaveBeenCalled();
    expect(fade.running).toBe(true);
    vi.advanceTimersByTime(1);
    expect(player.stop).toHaveBeenCalledTimes(1);
    expect(fade.running).toBe(false);
  });

  it("stops nothing once cancelled or once a new start happened", () => {
    const player = fakePlayer();
    const fade = createMusicFade(() => player);
    fade.fadeOut();
    fade.cancel();
    vi.advanceTimersByTime(5000);
    fade.fadeOut();
    player.startedAt = 6.5;
    vi.advanceTimersByTime(5000);
    expect(player.stop).not.toHaveBeenCalled();
  });

  it("restarts on a second fade, stopping the music once", () => {
    const player = fakePlayer();
    const fade = createMusicFade(() => player);
    fade.fadeOut();
    vi.advanceTimersByTime(1500);
    fade.fadeOut();
    vi.advanceTimersByTime(1500);
    expect(player.stop).not.toHaveBeenCalled();
    vi.advanceTimersByTime(500);
    expect(player.stop).toHaveBeenCalledTimes(1);
  });

  it("does nothing before the music bus exists", () => {
    const fade = createMusicFade(() => null);
    fade.fadeOut();
    expect(fade.running).toBe(false);
  });
});
