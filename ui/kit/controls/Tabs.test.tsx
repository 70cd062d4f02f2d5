import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fire, mouse, render } from "../testRender";
import { Tab, Tabs } from "./Tabs";
import { Toggle } from "./Toggle";

afterEach(cleanup);

describe("Tabs", () => {
  it("draws one button per descriptor, skipping empty entries, and reports clicks", () => {
    const onChange = vi.fn();
    const { container } = render(
      <Tabs value="audio" onChange={onChange}>
        <Tab value="appearance" label="Appearance" />
        {false}
        {null}
        <Tab value="audio" label="Audio" />
      </Tabs>,
    );
    const buttons = [...container.querySelectorAll("button")];
    expect(buttons.map((button) => button.textContent)).toEqual(["Appearance", "Audio"]);
    expect(buttons.map((button) => button.getAttribute("aria-selected"))).toEqual([
      "false",
      "true",
    ]);
    fire(buttons[0]!, mouse("click"));
    expect(onChange).toHaveBeenCalledWith("appearance");
  });

  it("shows no active tab for a value that matches none", () => {
    const { container } = render(
      <Tabs value="midi" onChange={() => {}}>
        <Tab value="audio" label="Audio" />
      </Tabs>,
    );
    expect(container.querySelector('[aria-selected="true"]')).toBeNull();
  });
});

describe("Toggle", () => {
  it("reports the opposite state and leaves the drawing to the caller", () => {
    const onChange = vi.fn();
    const { container } = render(<Toggle on onChange={onChange} label="Auto" />);
    const button = container.querySelector("button")!;
    fire(button, mouse("click"));
    expect(onChange).toHaveBeenCalledWith(false);
    expect(button.getAttribute("aria-checked")).toBe("true");
    expect(button.type).toBe("button");
  });
});
