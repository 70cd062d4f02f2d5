import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, render } from "../kit/testRender";
import { sfxEngine, type SfxLevel } from "../audio/sfxEngine";
import { padKey } from "../audio/padKey";
import { wakeFrames } from "../lib/frameLoop";
import { activeBankPads, usePads } from "../state/pads";
import { PadBoard } from "./PadBoard";

/** Slots whose cell rendered, in order; the real cell is drawn all the same. */
const renderedSlots = vi.hoisted(() => [] as number[]);
vi.mock("./PadCell", async (importOriginal) => {
  const real = await importOriginal<typeof import("./PadCell")>();
  return {
    ...real,
    PadCell: (props: Parameters<typeof real.PadCell>[0]) => {
      renderedSlots.push(props.index);
      return real.PadCell(props);
    },
  };
});

/** What the engine reports for the voices of the given slots of the active bank. */
function levelsOf(slots: number[]): Map<number, SfxLevel> {
  const state = usePads.getState();
  const pads = activeBankPads(state);
  return new Map(
    slots.map((slot, voice) => [
      voice,
      { level: 0.2, progress: 0.5, padId: padKey(state.activeBank, pads[slot]!.id) },
    ]),
  );
}

/** Lets the shared frame loop read the levels, and React draw what changed. */
const nextFrames = () =>
  act(async () => {
    for (let i = 0; i < 2; i++) await new Promise((frame) => requestAnimationFrame(frame));
  });

beforeEach(() => {
  usePads.getState().selectPad(0);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("a press on the pad board", () => {
  it("draws again only the cells whose selection or sounding changed", async () => {
    const levels = vi.spyOn(sfxEngine, "getSfxLevels").mockReturnValue(levelsOf([]));
    // As the engine does when a voice starts or ends.
    const sounding = (slots: number[]) => {
      levels.mockReturnValue(levelsOf(slots));
      wakeFrames();
    };
    const { container } = render(<PadBoard />);
    await nextFrames();
    const cell = (slot: number) => container.querySelector(`[data-pad-slot="${slot}"]`)!;

    const steps: Array<{ change: () => Promise<void> | void; redrawn: number[] }> = [
      { change: () => act(() => usePads.getState().selectPad(5)), redrawn: [0, 5] },
      { change: () => sounding([5]), redrawn: [5] },
      { change: () => sounding([5, 9]), redrawn: [9] },
      { change: () => sounding([]), redrawn: [5, 9] },
    ];
    for (const { change, redrawn } of steps) {
      renderedSlots.length = 0;
      await change();
      await nextFrames();
      expect([...new Set(renderedSlots)].sort((a, b) => a - b)).toEqual(redrawn);
    }
    expect(cell(5).getAttribute("data-active")).toBeNull();
    expect(cell(5).className).toContain("pad-surface-selected");
  });
});
