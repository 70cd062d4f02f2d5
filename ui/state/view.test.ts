import { beforeEach, describe, expect, it } from "vitest";
import { loadWithDocuments } from "./testing";

async function loadView() {
  return (await loadWithDocuments(() => import("./view"))).useView;
}

beforeEach(() => localStorage.clear());

describe("the view store", () => {
  it("starts on the pads screen with no tab request", async () => {
    const store = await loadView();
    expect(store.getState().view).toBe("pads");
    expect(store.getState().settingsTab).toBeUndefined();
  });

  it("carries a tab request until the next setView without a tab", async () => {
    const store = await loadView();
    store.getState().setView("settings", "midi");
    expect(store.getState()).toMatchObject({ view: "settings", settingsTab: "midi" });
    store.getState().setView("settings");
    expect(store.getState().settingsTab).toBeUndefined();
  });

  it("writes nothing to storage and starts on the pads again after a restart", async () => {
    (await loadView()).getState().setView("settings");
    expect(localStorage.length).toBe(0);
    expect((await loadView()).getState().view).toBe("pads");
  });
});
