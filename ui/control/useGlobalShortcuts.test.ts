import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDefaultBanks } from "../state/padRecords";
import { usePads } from "../state/pads";
import { DEFAULT_SHORTCUTS, useShortcuts } from "../state/shortcuts";
import { type MainView, useView } from "../state/view";
import { releasePadSlot, runAction } from "./actions";
import { installGlobalShortcuts } from "./useGlobalShortcuts";

vi.mock("./actions", () => ({ runAction: vi.fn(), releasePadSlot: vi.fn() }));

let uninstall: () => void;

beforeEach(() => {
  useView.setState({ view: "pads" });
  usePads.setState({ banks: createDefaultBanks(), activeBank: 0 });
  useShortcuts.setState({ bindings: DEFAULT_SHORTCUTS.map((binding) => ({ ...binding })) });
  uninstall = installGlobalShortcuts();
});
afterEach(() => {
  uninstall();
  vi.mocked(runAction).mockClear();
  vi.mocked(releasePadSlot).mockClear();
  document.body.replaceChildren();
});

function press(key: string, init: KeyboardEventInit = {}, target: EventTarget = window) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

function release(key: string, init: KeyboardEventInit = {}) {
  window.dispatchEvent(new KeyboardEvent("keyup", { key, bubbles: true, ...init }));
}

describe("view keys", () => {
  it.each<[string, KeyboardEventInit, MainView]>([
    ["1", { ctrlKey: true }, "library"],
    ["2", { ctrlKey: true }, "pads"],
    ["3", { metaKey: true }, "scenes"],
    ["4", { ctrlKey: true }, "settings"],
    [",", { metaKey: true }, "settings"],
  ])("%s with %o shows %s", (key, modifiers, view) => {
    useView.setState({ view: view === "pads" ? "library" : "pads" });
    const event = press(key, modifiers);
    expect(useView.getState().view).toBe(view);
    expect(event.defaultPrevented).toBe(true);
    expect(runAction).not.toHaveBeenCalled();
  });

  it("passes Ctrl with any other key on as the plain key", () => {
    useShortcuts.getState().setBinding("cue_x", "5");
    press("5", { ctrlKey: true });
    press("s", { ctrlKey: true });
    press(" ", { ctrlKey: true });
    expect(vi.mocked(runAction).mock.calls).toEqual([
      ["cue_x"],
      ["shuffle_toggle"],
      ["play_pause"],
    ]);
    expect(useView.getState().view).toBe("pads");
  });
});

describe("bound keys", () => {
  it.each<[string, KeyboardEventInit, string | null]>([
    [" ", {}, "play_pause"],
    ["Spacebar", {}, "play_pause"],
    ["n", {}, "next"],
    ["N", { shiftKey: true }, null],
    ["Escape", {}, "stop"],
    ["Delete", {}, "stop_all"],
    ["]", {}, "music_vol_up"],
    ["n", { repeat: true }, null],
    ["q", {}, null],
  ])("%j with %o runs %s", (key, init, action) => {
    const event = press(key, init);
    if (action === null) {
      expect(runAction).not.toHaveBeenCalled();
      expect(event.defaultPrevented).toBe(false);
    } else {
      expect(runAction).toHaveBeenCalledExactlyOnceWith(action);
      expect(event.defaultPrevented).toBe(true);
    }
  });

  it("takes the first binding of a key in the store's order, letter case included", () => {
    useShortcuts.setState({
      bindings: [
        { id: "a", action: "next", key: "x" },
        { id: "b", action: "prev", key: "x" },
        { id: "c", action: "stop", key: "X" },
      ],
    });
    press("x");
    press("X", { shiftKey: true });
    expect(vi.mocked(runAction).mock.calls).toEqual([["next"], ["stop"]]);
  });

  it("leaves presses in text fields, text areas, drop-downs and editable text alone", () => {
    const editable = document.createElement("div");
    editable.contentEditable = "true";
    const targets = [
      document.createElement("input"),
      document.createElement("textarea"),
      document.createElement("select"),
      editable,
    ];
    document.body.append(...targets);
    for (const target of targets) {
      expect(press(" ", {}, target).defaultPrevented).toBe(false);
      press("ArrowRight", {}, target);
    }
    const button = document.createElement("button");
    document.body.append(button);
    press("n", {}, button);
    expect(vi.mocked(runAction).mock.calls).toEqual([["next"]]);
    expect(usePads.getState().activeBank).toBe(0);
  });

  it("leaves Escape to an open dialog and runs nothing", () => {
    const dialog = document.createElement("div");
    dialog.setAttribute("role", "dialog");
    dialog.setAttribute("aria-modal", "true");
    document.body.append(dialog);
    press("Escape");
    expect(runAction).not.toHaveBeenCalled();
    press("ArrowRight");
    expect(usePads.getState().activeBank).toBe(1);
    dialog.remove();
    press("Escape");
    expect(runAction).toHaveBeenCalledExactlyOnceWith("stop");
  });
});

describe("arrow keys", () => {
  it.each<[string, KeyboardEventInit, number, number]>([
    ["ArrowRight", {}, 0, 1],
    ["ArrowRight", {}, 3, 0],
    ["ArrowLeft", {}, 2, 1],
    ["ArrowLeft", { shiftKey: true }, 0, 3],
    ["ArrowRight", { ctrlKey: true }, 1, 2],
  ])("%s with %o moves from bank %i to bank %i", (key, init, from, to) => {
    usePads.setState({ activeBank: from });
    const event = press(key, init);
    expect(usePads.getState().activeBank).toBe(to);
    expect(event.defaultPrevented).toBe(true);
  });

  it("switches banks even when a binding names the arrow key", () => {
    useShortcuts.getState().setBinding("play_pause", "ArrowRight");
    press("ArrowRight");
    expect(usePads.getState().activeBank).toBe(1);
    expect(runAction).not.toHaveBeenCalled();
  });
});

describe("held pad keys", () => {
  beforeEach(() => {
    useShortcuts.getState().setBinding("pad_3", "q");
    useShortcuts.getState().setBinding("pad_04", "W");
  });

  it("releases the position when its key comes up, once", () => {
    press("q", { code: "KeyQ" });
    expect(runAction).toHaveBeenCalledExactlyOnceWith("pad_3");
    release("q", { code: "KeyQ" });
    release("q", { code: "KeyQ" });
    expect(releasePadSlot).toHaveBeenCalledExactlyOnceWith(3);
  });

  it("releases a key pressed with Shift when Shift comes up first", () => {
    press("W", { code: "KeyW", shiftKey: true });
    release("w", { code: "KeyW" });
    expect(releasePadSlot).toHaveBeenCalledExactlyOnceWith(4);
  });

  it("releases every held pad when the window loses the focus or is hidden", () => {
    press("q", { code: "KeyQ" });
    press("W", { code: "KeyW", shiftKey: true });
    window.dispatchEvent(new Event("blur"));
    expect(vi.mocked(releasePadSlot).mock.calls).toEqual([[3], [4]]);
    release("q", { code: "KeyQ" });
    expect(releasePadSlot).toHaveBeenCalledTimes(2);

    press("q", { code: "KeyQ" });
    vi.spyOn(document, "hidden", "get").mockReturnValue(true);
    document.dispatchEvent(new Event("visibilitychange"));
    expect(releasePadSlot).toHaveBeenCalledTimes(3);
  });
});
