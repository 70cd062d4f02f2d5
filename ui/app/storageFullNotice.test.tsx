import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { onStorageFull } from "../state/persistence";
import { useDialog } from "../kit/dialog";
import { DialogHost } from "../kit/dialogHost";
import { listInWords, showStorageFullNotices, storageFullMessage } from "./storageFullNotice";
import { cleanup, fire, mouse, render } from "../kit/testRender";

vi.mock("../state/persistence", () => ({ onStorageFull: vi.fn(() => () => {}) }));

afterEach(() => {
  cleanup();
  useDialog.setState(useDialog.getInitialState());
});

describe("showStorageFullNotices", () => {
  it("opens a notice naming every store that no longer fits so far", () => {
    render(<DialogHost />);
    showStorageFullNotices();
    const report = vi.mocked(onStorageFull).mock.calls[0]![0];
    const panel = () => document.querySelector('[role="dialog"]');

    act(() => report("zelvano-scenes-v2"));
    expect(panel()?.textContent).toContain("Changes not saved");
    expect(panel()?.textContent).toContain("Recent changes to the scenes could not be saved");

    act(() => report("zelvano-library-v2"));
    expect(panel()?.textContent).toContain("the scenes and the music library");

    const ok = [...panel()!.querySelectorAll("button")].find((b) => b.textContent === "OK")!;
    fire(ok, mouse("click"));
    expect(panel()).toBeNull();
  });

  it("words the notice for one or several stores", () => {
    expect(storageFullMessage(["zelvano-pads-v3"])).toBe(
      "Storage is full. Recent changes to the pads and banks could not be saved and will be lost when Zelvano restarts.",
    );
    expect(storageFullMessage(["zelvano-midi-v2", "zelvano-cues-v2", "other-key"])).toContain(
      "the MIDI mappings, the hot cues and loops and other-key",
    );
    expect(listInWords([])).toBe("");
  });
});
