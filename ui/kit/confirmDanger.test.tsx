import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { confirmDanger } from "./confirmDanger";
import { useDialog } from "./dialog";
import { DialogHost } from "./dialogHost";
import { cleanup, fire, mouse, render } from "./testRender";

afterEach(() => {
  cleanup();
  useDialog.setState(useDialog.getInitialState());
});

const button = (text: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find(
    (element) => element.textContent === text,
  );

describe("confirmDanger", () => {
  it("runs the step only on its danger button, once, and closes either way", () => {
    render(<DialogHost />);
    const onConfirm = vi.fn();
    const ask = () =>
      act(() =>
        confirmDanger({
          title: "Delete Bank 2?",
          description: "3 loaded pads in this bank will be removed.",
          details: <p id="details">Keys go too.</p>,
          confirmLabel: "Delete",
          onConfirm,
        }),
      );

    ask();
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain("Delete Bank 2?");
    expect(document.getElementById("details")).not.toBeNull();
    fire(button("Cancel")!, mouse("click"));
    expect(onConfirm).not.toHaveBeenCalled();
    expect(useDialog.getState().open).toBe(false);

    ask();
    fire(button("Delete")!, mouse("click"));
    expect(onConfirm).toHaveBeenCalledOnce();
    expect(useDialog.getState().open).toBe(false);
  });
});
