import { describe, expect, it } from "vitest";
import {
  clickSelection,
  draggedTrackIds,
  emptySelection,
  hiddenSelectedIds,
  type LibrarySelection,
} from "./librarySelection";

const shown = ["a", "b", "c", "d", "e"];
const plain = { toggle: false, range: false };
const ctrl = { toggle: true, range: false };
const shift = { toggle: false, range: true };

describe("the library's selection", () => {
  it("a plain click selects one track and makes it the store's selected track", () => {
    const outcome = clickSelection({ ids: ["a", "c"], anchor: "c" }, "d", plain, shown);
    expect(outcome).toEqual({ selection: { ids: ["d"], anchor: "d" }, storeSelect: "d" });
  });

  it("Ctrl toggles a track in and out, keeping the order of adding, and leaves the store", () => {
    let selection: LibrarySelection = { ids: ["c"], anchor: "c" };
    const joined = clickSelection(selection, "a", ctrl, shown);
    expect(joined).toEqual({ selection: { ids: ["c", "a"], anchor: "a" }, storeSelect: null });
    selection = joined.selection;
    const left = clickSelection(selection, "c", ctrl, shown);
    expect(left).toEqual({ selection: { ids: ["a"], anchor: "c" }, storeSelect: null });
  });

  it("Shift adds the shown range between the anchor and the track, either direction", () => {
    expect(clickSelection({ ids: ["e"], anchor: "d" }, "b", shift, shown).selection).toEqual({
      ids: ["e", "b", "c", "d"],
      anchor: "b",
    });
    expect(clickSelection({ ids: ["a"], anchor: "a" }, "c", shift, shown).selection).toEqual({
      ids: ["a", "b", "c"],
      anchor: "c",
    });
  });

  it("Shift with no anchor is a plain click; with a hidden anchor it only moves the anchor", () => {
    expect(clickSelection(emptySelection, "b", shift, shown)).toEqual({
      selection: { ids: ["b"], anchor: "b" },
      storeSelect: "b",
    });
    expect(clickSelection({ ids: ["x"], anchor: "x" }, "b", shift, shown)).toEqual({
      selection: { ids: ["x"], anchor: "b" },
      storeSelect: null,
    });
  });

  it("a drag carries the selection in its order when it starts on a selected track", () => {
    const selection = { ids: ["d", "a", "c"], anchor: "c" };
    expect(draggedTrackIds(selection, "a")).toEqual(["d", "a", "c"]);
    expect(draggedTrackIds(selection, "b")).toEqual(["b"]);
  });

  it("names the selected tracks that the search hides", () => {
    const selection = { ids: ["a", "x", "c", "y"], anchor: null };
    expect(hiddenSelectedIds(selection, new Set(shown))).toEqual(["x", "y"]);
  });
});
