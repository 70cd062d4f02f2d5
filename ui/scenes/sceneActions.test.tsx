import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sceneRecord, scenePad } from "../../tests/helpers/sceneFixtures";
import { sfxEngine } from "../audio/sfxEngine";
import { DialogHost } from "../kit/dialogHost";
import { useDialog } from "../kit/dialog";
import { cleanup, fire, mouse, render } from "../kit/testRender";
import { createDefaultBanks, createDefaultPads } from "../state/padRecords";
import { usePads } from "../state/pads";
import { useScenes, type Scene } from "../state/scenes";
import { confirmLoadScene, reportDropImport } from "./sceneActions";

beforeEach(() => {
  localStorage.clear();
  usePads.setState({ banks: createDefaultBanks(), bankMeta: {}, activeBank: 2 });
  useScenes.setState({ scenes: [], activeSceneId: null });
});
afterEach(() => {
  act(() => useDialog.getState().close());
  cleanup();
  vi.restoreAllMocks();
});

function pressInDialog(container: HTMLElement, label: string) {
  const button = [...container.querySelectorAll("button")].find((b) => b.textContent === label);
  fire(button!, mouse("click"));
}

describe("loading a scene", () => {
  it("into the active bank stops that bank's voices only, and names the bank", () => {
    const stopOne = vi.spyOn(sfxEngine, "stopSfxByPadId").mockReturnValue(false);
    const stopAll = vi.spyOn(sfxEngine, "stopAllSfx").mockImplementation(() => {});
    const scene = sceneRecord({ id: "s1", name: "Intro", pads: [scenePad(4, "/a.wav")] });
    const { container } = render(<DialogHost />);
    act(() => confirmLoadScene(scene));
    expect(useDialog.getState().description).toBe(
      "This will replace your current Bank 3 pad layout.",
    );
    pressInDialog(container, "Load");
    expect(stopOne.mock.calls.map(([key]) => key)).toEqual(
      Array.from({ length: 16 }, (_, id) => `2-${id}`),
    );
    expect(stopAll).not.toHaveBeenCalled();
    // The scene's one pad, then default pads under the free ids make up a whole bank.
    expect(usePads.getState().banks[2]!.map((pad) => pad.id)).toEqual([
      4, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    ]);
    expect(usePads.getState().bankMeta[2]).toEqual({ name: "Intro" });
    expect(useScenes.getState().activeSceneId).toBe("s1");
  });

  it("with banks stops every voice, says how many banks it brings, and changes nothing on Cancel", () => {
    const stopAll = vi.spyOn(sfxEngine, "stopAllSfx").mockImplementation(() => {});
    const banks = Array.from({ length: 6 }, () => createDefaultPads(16));
    const scene = sceneRecord({ id: "s6", name: "Show", banks }) as Scene;
    const { container } = render(<DialogHost />);

    act(() => confirmLoadScene(scene));
    expect(useDialog.getState().title).toBe('Load "Show" scene?');
    expect(useDialog.getState().description).toBe(
      "This will replace all 6 banks with this scene layout.",
    );
    pressInDialog(container, "Cancel");
    expect(usePads.getState().banks).toHaveLength(4);
    expect(stopAll).not.toHaveBeenCalled();

    act(() => confirmLoadScene(scene));
    pressInDialog(container, "Load");
    expect(stopAll).toHaveBeenCalledTimes(1);
    expect(usePads.getState()).toMatchObject({ activeBank: 0, bankMeta: {} });
    expect(usePads.getState().banks).toHaveLength(6);
  });
});

describe("a drop import's outcome", () => {
  it("is told only when some files did not import, naming them", () => {
    reportDropImport({ imported: 2, failed: [] });
    expect(useDialog.getState().open).toBe(false);
    const { container } = render(<DialogHost />);
    act(() => reportDropImport({ imported: 1, failed: ["a.zelvano", "b.zelvano"] }));
    expect(container.textContent).toContain(
      "2 of 3 scene files could not be imported: a.zelvano, b.zelvano.",
    );
  });
});
