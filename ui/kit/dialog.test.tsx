import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { type DialogOptions, useDialog } from "./dialog";
import { DialogHost } from "./dialogHost";
import { cleanup, fire, key, mouse, render } from "./testRender";

afterEach(() => {
  cleanup();
  useDialog.setState(useDialog.getInitialState());
});

const { show, close } = useDialog.getState();
const panel = () => document.querySelector<HTMLElement>('[role="dialog"]');
// Store changes made from outside React land before the next line.
const open = (options: DialogOptions) => act(() => show(options));
const backdrop = () => document.querySelector<HTMLElement>("[data-dialog-backdrop]")!;

describe("useDialog", () => {
  it("replaces an open dialog without running its close callback", () => {
    const first = vi.fn();
    const second = vi.fn();
    show({ title: "First", onClose: first });
    show({ title: "Second", onClose: second });
    expect(useDialog.getState()).toMatchObject({ open: true, title: "Second" });
    expect(first).not.toHaveBeenCalled();

    close();
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledOnce();
    expect(useDialog.getState()).toMatchObject({
      open: false,
      title: "",
      content: undefined,
      hideHeader: false,
    });
  });

  it("carries nothing over from the dialog it replaces", () => {
    show({
      title: "Big",
      description: "Line",
      size: "xl",
      hideHeader: true,
      content: "body",
      onClose: () => {},
    });
    show({ title: "Plain" });
    const { description, size, hideHeader, content, onClose } = useDialog.getState();
    expect({ description, size, hideHeader, content, onClose }).toEqual({
      description: undefined,
      size: undefined,
      hideHeader: false,
      content: undefined,
      onClose: undefined,
    });
  });

  it("closes through show's closer only the dialog that show opened", () => {
    const closeFirst = show({ title: "First" });
    const closeSecond = show({ title: "Second" });
    closeFirst();
    expect(useDialog.getState()).toMatchObject({ open: true, title: "Second" });
    closeSecond();
    expect(useDialog.getState().open).toBe(false);
    const closeThird = show({ title: "Third" });
    close();
    show({ title: "Fourth" });
    closeThird();
    expect(useDialog.getState()).toMatchObject({ open: true, title: "Fourth" });
  });

  it("runs a close callback once, however often close is called", () => {
    const onClose = vi.fn();
    show({ title: "Once", onClose });
    close();
    close();
    expect(onClose).toHaveBeenCalledOnce();
  });
});

describe("DialogHost", () => {
  it("draws nothing while closed", () => {
    const { container } = render(<DialogHost />);
    expect(container.innerHTML).toBe("");
  });

  it("draws the title, description, body and a md panel when no size is given", () => {
    render(<DialogHost />);
    open({ title: "Huge", size: "xl", content: "x" });
    open({
      title: "Clear Bank 2?",
      description: "All 16 pads in this bank will be reset.",
      content: <p>Body</p>,
    });
    expect(panel()?.textContent).toBe("Clear Bank 2?All 16 pads in this bank will be reset.×Body");
    expect(panel()?.className).toContain("max-w-[28rem]");
  });

  it("closes on Escape, also from a field inside it, and lets the key pass on", () => {
    const onClose = vi.fn();
    const heardByOthers = vi.fn();
    window.addEventListener("keydown", heardByOthers);
    render(<DialogHost />);
    open({ title: "Name", content: <input id="field" />, onClose });
    const press = key("Escape");
    fire(document.getElementById("field")!, press);
    window.removeEventListener("keydown", heardByOthers);
    expect(onClose).toHaveBeenCalledOnce();
    expect(panel()).toBeNull();
    expect(heardByOthers).toHaveBeenCalledOnce();
    expect(press.defaultPrevented).toBe(false);
  });

  it("closes on the × button and on a click pressed and released on the backdrop", () => {
    render(<DialogHost />);
    open({ title: "One" });
    fire(document.querySelector('[aria-label="Close"]')!, mouse("click"));
    expect(panel()).toBeNull();

    open({ title: "Two", hideHeader: true, content: <p id="body">Body</p> });
    expect(document.querySelector('[aria-label="Close"]')).toBeNull();
    fire(backdrop(), mouse("mousedown"));
    fire(backdrop(), mouse("click"));
    expect(panel()).toBeNull();
  });

  it("stays open for clicks inside the panel and for a press inside released over the backdrop", () => {
    render(<DialogHost />);
    open({ title: "Stay", content: <p id="body">Body</p> });
    fire(document.getElementById("body")!, mouse("mousedown"));
    fire(document.getElementById("body")!, mouse("click"));
    fire(panel()!, mouse("click"));
    fire(document.getElementById("body")!, mouse("mousedown"));
    fire(backdrop(), mouse("click"));
    expect(panel()).not.toBeNull();
  });
});

describe("DialogHost focus", () => {
  const tab = (shiftKey = false) =>
    new KeyboardEvent("keydown", { key: "Tab", shiftKey, bubbles: true, cancelable: true });

  it("takes focus in, keeps Tab and stray focus inside, and gives it back on close", () => {
    const outside = document.createElement("button");
    document.body.append(outside);
    outside.focus();
    render(<DialogHost />);
    open({
      title: "Ask",
      hideHeader: true,
      content: (
        <>
          <button>First</button>
          <button>Last</button>
        </>
      ),
    });
    const buttons = panel()!.querySelectorAll("button");
    const [first, last] = [buttons[0]!, buttons[1]!];
    expect(document.activeElement).toBe(first);

    first.focus();
    fire(document, tab(true));
    expect(document.activeElement).toBe(last);
    fire(document, tab());
    expect(document.activeElement).toBe(first);

    outside.focus();
    expect(panel()!.contains(document.activeElement)).toBe(true);

    act(() => close());
    expect(document.activeElement).toBe(outside);
    outside.remove();
  });
});
