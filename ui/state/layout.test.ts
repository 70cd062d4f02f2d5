import { beforeEach, describe, expect, it } from "vitest";
import { loadWithDocuments, storedDocumentText } from "./testing";

const key = "zelvano-layout-v2";

async function loadLayout() {
  return loadWithDocuments(() => import("./layout"));
}

beforeEach(() => localStorage.clear());

describe("the layout store", () => {
  it("starts from the defaults and writes its whole state at every change", async () => {
    const { useLayout } = await loadLayout();
    useLayout.getState().setTopPlayerHeight(264);
    expect(storedDocumentText(key)).toBe(
      '{"state":{"leftCollapsed":false,"rightCollapsed":false,"leftWidth":96,' +
        '"rightWidth":360,"topPlayerHeight":264},"version":0}',
    );
  });

  it.each([
    ["toggleLeft", "leftCollapsed"],
    ["toggleRight", "rightCollapsed"],
  ] as const)("%s flips %s", async (action, field) => {
    const { useLayout } = await loadLayout();
    useLayout.getState()[action]();
    expect(useLayout.getState()[field]).toBe(true);
    useLayout.getState()[action]();
    expect(useLayout.getState()[field]).toBe(false);
  });

  it.each([
    ["setLeftWidth", "leftWidth"],
    ["setRightWidth", "rightWidth"],
    ["setTopPlayerHeight", "topPlayerHeight"],
  ] as const)("%s takes its value unchanged", async (action, field) => {
    const { useLayout } = await loadLayout();
    useLayout.getState()[action](9999);
    expect(useLayout.getState()[field]).toBe(9999);
    expect(JSON.parse(storedDocumentText(key)!).state[field]).toBe(9999);
  });

  it("keeps the navigation width set from outside across a restart", async () => {
    const first = await loadLayout();
    first.useLayout.setState({ leftWidth: 120 });
    const { useLayout } = await loadLayout();
    expect(useLayout.getState().leftWidth).toBe(120);
  });
});

describe("the navigation width", () => {
  it.each([
    ["100 px to the right from 96", 96, 100, 152, 104],
    ["50 px to the left from 96", 96, -50, 76, 76],
    ["10 px to the right from 90", 90, 10, 100, 100],
  ])("dragged %s becomes %i, drawn %i wide", async (_, start, distance, width, drawn) => {
    const { draggedLeftWidth, drawnLeftWidth } = await loadLayout();
    expect(draggedLeftWidth(start, distance)).toBe(width);
    expect(drawnLeftWidth({ leftCollapsed: false, leftWidth: width })).toBe(drawn);
  });

  it("is drawn 0 wide when a stored document collapses the sidebar", async () => {
    localStorage.setItem(key, '{"state":{"leftCollapsed":true},"version":0}');
    const { useLayout, drawnLeftWidth } = await loadLayout();
    expect(useLayout.getState().leftCollapsed).toBe(true);
    expect(drawnLeftWidth(useLayout.getState())).toBe(0);
  });
});
