import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clipBytes, sceneArchive, sceneRecord } from "../../tests/helpers/sceneFixtures";
import { useScenes } from "../state/scenes";
import { importDroppedScenes, type SceneImportProgress } from "./sceneImports";

beforeEach(() => {
  localStorage.clear();
  useScenes.setState({ scenes: [], activeSceneId: null });
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

const file = (name: string, bytes: Uint8Array) =>
  new File([bytes as Uint8Array<ArrayBuffer>], name);

async function sceneFile(name: string, sceneName: string) {
  return file(name, await sceneArchive(sceneRecord({ name: sceneName })));
}

/** Drops the files and gives every progress report, in order. */
async function drop(files: File[]): Promise<SceneImportProgress[]> {
  const reports: SceneImportProgress[] = [];
  await importDroppedScenes(files, (progress) => reports.push(progress));
  return reports;
}

const sceneNames = () => useScenes.getState().scenes.map((scene) => scene.name);

describe("dropping files on the scenes view", () => {
  it("imports only the scene files, counting them from 0 to the total, then resets", async () => {
    const reports = await drop([
      file("kick.wav", clipBytes(1)),
      await sceneFile("set.zelvano", "Set"),
      file("song.mp3", clipBytes(2)),
    ]);
    expect(reports).toEqual([
      { importing: true, done: 0, total: 1 },
      { importing: true, done: 1, total: 1 },
      { importing: false, done: 0, total: 0 },
    ]);
    expect(sceneNames()).toEqual(["Set (Imported)"]);
    expect(useScenes.getState().activeSceneId).toBeNull();
  });

  it("does nothing without a name ending in .zelvano, in that letter case", async () => {
    const reports = await drop([
      await sceneFile("SHOW.ZELVANO", "Show"),
      file("a.wav", clipBytes(1)),
    ]);
    expect(reports).toEqual([]);
    expect(sceneNames()).toEqual([]);
  });

  it("skips a file that does not import, silently, and imports the rest in drop order", async () => {
    const alert = vi.fn();
    vi.stubGlobal("alert", alert);
    const reports = await drop([
      await sceneFile("first.zelvano", "First"),
      file("broken.zelvano", new TextEncoder().encode("not a zip")),
      await sceneFile("second.zelvano", "Second"),
    ]);
    expect(reports.map(({ done, total }) => `${done}/${total}`)).toEqual([
      "0/3",
      "1/3",
      "2/3",
      "3/3",
      "0/0",
    ]);
    expect(sceneNames()).toEqual(["First (Imported)", "Second (Imported)"]);
    expect(alert).not.toHaveBeenCalled();
  });
});
