import { describe, expect, it } from "vitest";
import { captureOutcome, findBinding, keyLabel, normalizeKey, viewForShortcut } from "./keys";

describe("key texts", () => {
  it.each([
    [" ", " ", "SPACE"],
    ["Spacebar", " ", "SPACE"],
    ["Esc", "Escape", "ESCAPE"],
    ["Escape", "Escape", "ESCAPE"],
    ["ArrowRight", "ArrowRight", "ARROWRIGHT"],
    ["n", "n", "N"],
    ["N", "N", "N"],
    ["Shift", "Shift", "SHIFT"],
    ["]", "]", "]"],
    ["", "", ""],
  ])("%j is kept as %j and shown as %j", (eventKey, kept, shown) => {
    expect(normalizeKey(eventKey)).toBe(kept);
    expect(keyLabel(kept)).toBe(shown);
  });

  it("matches exact key texts only, never an unbound binding", () => {
    const bindings = [
      { action: "a", key: "" },
      { action: "b", key: "n" },
      { action: "c", key: "N" },
    ];
    expect(findBinding(bindings, "n")?.action).toBe("b");
    expect(findBinding(bindings, "N")?.action).toBe("c");
    expect(findBinding(bindings, "")).toBeUndefined();
    expect(findBinding(bindings, " ")).toBeUndefined();
  });

  it.each([
    ["1", "library"],
    ["4", "settings"],
    [",", "settings"],
    ["5", undefined],
    ["0", undefined],
    [" ", undefined],
    ["1.5", undefined],
  ])("Ctrl with %j shows %s", (key, view) => {
    expect(viewForShortcut(key)).toBe(view);
  });
});

describe("capture", () => {
  it.each([
    ["Escape", { kind: "cancel" }],
    ["ArrowLeft", { kind: "refuse", key: "ArrowLeft" }],
    ["ArrowRight", { kind: "refuse", key: "ArrowRight" }],
    [" ", { kind: "key", key: " " }],
    ["Shift", { kind: "key", key: "Shift" }],
    ["Tab", { kind: "key", key: "Tab" }],
    ["ArrowUp", { kind: "key", key: "ArrowUp" }],
  ])("%j gives %o", (key, outcome) => {
    expect(captureOutcome(key)).toEqual(outcome);
  });
});
