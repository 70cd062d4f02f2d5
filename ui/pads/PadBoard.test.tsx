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

/** Slots holding a clip; its address is left empty, so nothing loads in the test. */
const LOADED = [5, 9];

beforeEach(() => {
  const state = usePads.getState();
  for (const slot of LOADED) {
    const pad = activeBankPads(state)[slot]!;
    state.setPadSource(state.activeBank, pad.id, {
      kind: "user",
      name: `Clip ${slot}`,
      dataUrl: "",
      duration: 1,
      size: "",
      date: "",
      badge: "",
    });
  }
  state.selectPad(0);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("a press on the pad board", () => {
  it("draws again only the cells whose selection or sounding changed, and makes no new surface", async () => {
    const levels = vi.spyOn(sfxEngine, "getSfxLevels").mockReturnValue(levelsOf([]));
    // As the engine does when a voice starts or ends.
    const sounding = (slots: number[]) => {
      levels.mockReturnValue(levelsOf(slots));
      wakeFrames();
    };
    const { container } = render(<PadBoard />);
    await nextFrames();
    const cell = (slot: number) => container.querySelector(`[data-pad-slot="${slot}"]`)!;
    const surfaces = () => LOADED.map((slot) => cell(slot).querySelector("canvas[data-progress]"));
    const surfacesBefore = surfaces();
    expect(surfacesBefore).not.toContain(null);

    const steps: Array<{
      change: () => Promise<void> | void;
      redrawn: number[];
      lit: number[];
    }> = [
      { change: () => act(() => usePads.getState().selectPad(5)), redrawn: [0, 5], lit: [] },
      { change: () => sounding([5]), redrawn: [5], lit: [5] },
      { change: () => sounding([5, 9]), redrawn: [9], lit: [5, 9] },
      { change: () => sounding([]), redrawn: [5, 9], lit: [] },
    ];
    for (const { change, redrawn, lit } of steps) {
      renderedSlots.length = 0;
      await change();
      await nextFrames();
      expect([...new Set(renderedSlots)].sort((a, b) => a - b)).toEqual(redrawn);
      const shown = [...container.querySelectorAll('[data-active="true"]')];
      expect(shown.map((face) => Number(face.getAttribute("data-pad-slot")))).toEqual(lit);
    }
    expect(surfaces().every((surface, i) => surface === surfacesBefore[i])).toBe(true);
    expect(cell(5).className).toContain("pad-surface-selected");
  });
});
