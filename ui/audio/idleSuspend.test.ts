import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { IDLE_SUSPEND_MS, suspendWhenIdle } from "./idleSuspend";

/** A context that only keeps its state, as suspend and resume leave it. */
function contextRecord() {
  const record = {
    state: "running" as AudioContextState,
    suspend: vi.fn(async () => {
      record.state = "suspended";
    }),
    resume: vi.fn(async () => {
      record.state = "running";
    }),
  };
  return record;
}

describe("suspending the audio context while nothing sounds", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  // Each step: whether something sounds, and for how many quiet times.
  it.each([
    { name: "suspends once quiet for the quiet time", steps: [[false, 1.5]], suspended: true },
    { name: "keeps a sounding context running", steps: [[true, 3]], suspended: false },
    {
      name: "counts the quiet from the last sound",
      steps: [
        [true, 1.5],
        [false, 0.8],
      ],
      suspended: false,
    },
    {
      name: "suspends a context quiet again after a sound",
      steps: [
        [true, 1.5],
        [false, 1.5],
      ],
      suspended: true,
    },
  ] as Array<{ name: string; steps: Array<[boolean, number]>; suspended: boolean }>)(
    "$name",
    async ({ steps, suspended }) => {
      const context = contextRecord();
      let sounding = false;
      const stop = suspendWhenIdle(
        () => context as unknown as AudioContext,
        () => sounding,
        () => Date.now(),
      );
      for (const [sound, quietTimes] of steps) {
        sounding = sound;
        await vi.advanceTimersByTimeAsync(IDLE_SUSPEND_MS * quietTimes);
      }
      expect(context.state === "suspended").toBe(suspended);
      stop();
    },
  );

  it("resumes when a sound started while the suspend was under way", async () => {
    const context = contextRecord();
    let sounding = false;
    let finishSuspend = () => {};
    context.suspend.mockImplementation(
      () =>
        new Promise<void>((resolve) => {
          finishSuspend = () => {
            context.state = "suspended";
            resolve();
          };
        }),
    );
    const stop = suspendWhenIdle(
      () => context as unknown as AudioContext,
      () => sounding,
      () => Date.now(),
    );
    await vi.advanceTimersByTimeAsync(IDLE_SUSPEND_MS * 1.5);
    expect(context.suspend).toHaveBeenCalledTimes(1);
    sounding = true;
    finishSuspend();
    await vi.advanceTimersByTimeAsync(0);
    expect(context.resume).toHaveBeenCalledTimes(1);
    expect(context.state).toBe("running");
    stop();
  });
});
