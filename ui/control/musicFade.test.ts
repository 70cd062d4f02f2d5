import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createMusicFade } from "./musicFade";

function fakePlayer(state = "playing") {
  return { fadeOut: vi.fn(), stop: vi.fn(), getState: () => state, startedAt: 5, loadsBegun: 1 };
}

function fakeDuck() {
  return { musicFadeStarted: vi.fn(), musicFadeEnded: vi.fn() };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("music fade-out", () => {
  it("fades the track over 2 s, telling the duck stage, then stops the music once", () => {
    const player = fakePlayer();
    const duck = fakeDuck();
    const fade = createMusicFade(() => player, duck);
    fade.fadeOut();
    expect(player.fadeOut).toHaveBeenCalledExactlyOnceWith(2);
    expect(duck.musicFadeStarted).toHaveBeenCalledExactlyOnceWith(2);
    vi.advanceTimersByTime(1999);
    expect(player.stop).not.toHaveBeenCalled();
    expect(fade.running).toBe(true);
    vi.advanceTimersByTime(1);
    expect(player.stop).toHaveBeenCalledTimes(1);
    expect(duck.musicFadeEnded).toHaveBeenCalledTimes(1);
    expect(fade.running).toBe(false);
  });

  it("stops nothing once cancelled or once a new start happened", () => {
    const player = fakePlayer();
    const duck = fakeDuck();
    const fade = createMusicFade(() => player, duck);
    fade.fadeOut();
    fade.cancel();
    expect(duck.musicFadeEnded).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(5000);
    fade.fadeOut();
    player.startedAt = 6.5;
    vi.advanceTimersByTime(5000);
    // A track loading when the fade ends is the operator's next one: it is not stopped either.
    fade.fadeOut();
    player.loadsBegun = 2;
    vi.advanceTimersByTime(5000);
    expect(player.stop).not.toHaveBeenCalled();
    // Each fade's end told the duck stage; a cancel with no fade running has nothing to tell.
    fade.cancel();
    expect(duck.musicFadeEnded).toHaveBeenCalledTimes(3);
  });

  it("restarts on a second fade, stopping the music once", () => {
    const player = fakePlayer();
    const fade = createMusicFade(() => player, fakeDuck());
    fade.fadeOut();
    vi.advanceTimersByTime(1500);
    fade.fadeOut();
    vi.advanceTimersByTime(1500);
    expect(player.stop).not.toHaveBeenCalled();
    vi.advanceTimersByTime(500);
    expect(player.stop).toHaveBeenCalledTimes(1);
  });

  it("leaves the duck stage alone when nothing plays, and does nothing before the music bus exists", () => {
    const duck = fakeDuck();
    createMusicFade(() => fakePlayer("paused"), duck).fadeOut();
    expect(duck.musicFadeStarted).not.toHaveBeenCalled();
    const fade = createMusicFade(() => null, duck);
    fade.fadeOut();
    expect(fade.running).toBe(false);
  });
});
