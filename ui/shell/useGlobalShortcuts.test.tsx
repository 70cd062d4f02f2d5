import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { usePads } from "../state/pads";
import { type MainView, useView } from "../state/view";
import { cleanup, fire, render } from "./testRender";
import { useGlobalShortcuts } from "./useGlobalShortcuts";

function Hooked() {
  useGlobalShortcuts();
  return <input aria-label="field" />;
}

beforeEach(() => {
  useView.setState({ view: "pads" });
  usePads.setState({ activeBank: 0 });
  render(<Hooked />);
});
afterEach(cleanup);

function press(key: string, init: KeyboardEventInit = {}, target: EventTarget = window) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  fire(target, event);
  return event;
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
  });

  it.each<[string, KeyboardEventInit]>([
    ["1", {}],
    ["5", { ctrlKey: true }],
    ["0", { ctrlKey: true }],
    ["s", { ctrlKey: true }],
    ["1", { ctrlKey: true, repeat: true }],
  ])("%s with %o switches nothing and keeps the default handling", (key, init) => {
    const event = press(key, init);
    expect(useView.getState().view).toBe("pads");
    expect(event.defaultPrevented).toBe(false);
  });

  it("leaves presses in a text field to the field", () => {
    const field = document.querySelector("input")!;
    const event = press("1", { ctrlKey: true }, field);
    expect(useView.getState().view).toBe("pads");
    expect(event.defaultPrevented).toBe(false);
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
    expect(usePads.getState().banks).toHaveLength(4);
    usePads.setState({ activeBank: from });
    const event = press(key, init);
    expect(usePads.getState().activeBank).toBe(to);
    expect(event.defaultPrevented).toBe(true);
  });
});
