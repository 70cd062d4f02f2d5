import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

type Loop = typeof import("./frameLoop");

/** A fresh loop over a browser whose frames run only when the test says so. */
async function loopWithFrames() {
  vi.resetModules();
  const asked: Array<(time: number) => void> = [];
  vi.stubGlobal("requestAnimationFrame", (callback: (time: number) => void) => {
    asked.push(callback);
    return asked.length;
  });
  const loop: Loop = await import("./frameLoop");
  let time = 0;
  return {
    loop,
    /** How many frames the loop has asked for and not yet had. */
    waiting: () => asked.length,
    /** Gives the loop the frame it asked for; false when it asked for none. */
    frame(): boolean {
      const callback = asked.shift();
      if (!callback) return false;
      time += 16;
      callback(time);
      return true;
    },
  };
}

describe("the frame loop", () => {
  beforeEach(() => vi.unstubAllGlobals());
  afterEach(() => vi.unstubAllGlobals());

  it("stops asking for frames once no listener moves, and a wake runs every listener once", async () => {
    const { loop, frame, waiting } = await loopWithFrames();
    let movingFrames = 3;
    const mover = vi.fn(() => movingFrames-- > 0);
    const still = vi.fn(() => false);
    loop.onEveryFrame(mover);
    loop.onEveryFrame(still);
    // Two listeners subscribed in one task ask for one frame, not two.
    expect(waiting()).toBe(1);
    while (frame());
    expect(mover).toHaveBeenCalledTimes(4);
    expect(still).toHaveBeenCalledTimes(4);
    expect(waiting()).toBe(0);

    loop.wakeFrames();
    loop.wakeFrames();
    expect(waiting()).toBe(1);
    while (frame());
    expect(still).toHaveBeenCalledTimes(5);
  });

  it("runs a one-off callback once, not after it is cancelled, and not after unsubscribing", async () => {
    const { loop, frame, waiting } = await loopWithFrames();
    const once = vi.fn();
    const cancelled = vi.fn();
    loop.requestFrame(once);
    loop.cancelFrame(loop.requestFrame(cancelled));
    while (frame());
    expect(once).toHaveBeenCalledTimes(1);
    expect(cancelled).not.toHaveBeenCalled();

    // A callback that asks again each frame keeps the loop going, as a playing deck does.
    let left = 5;
    const again = () => {
      if (--left > 0) loop.requestFrame(again);
    };
    loop.requestFrame(again);
    let frames = 0;
    while (frame()) frames++;
    expect(frames).toBe(5);

    const listener = vi.fn(() => true);
    const stop = loop.onEveryFrame(listener);
    frame();
    stop();
    while (frame());
    expect(listener).toHaveBeenCalledTimes(1);
    expect(waiting()).toBe(0);
    // With nobody listening a wake asks for nothing.
    loop.wakeFrames();
    expect(waiting()).toBe(0);
  });
});
