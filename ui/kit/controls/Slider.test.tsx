import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fire, key, render } from "../testRender";
import { Slider } from "./Slider";

afterEach(cleanup);

describe("Slider", () => {
  it("moves by one step with the arrows and to its ends with Home and End", () => {
    const onChange = vi.fn();
    const { container } = render(
      <Slider value={30} min={0} max={90} step={5} onChange={onChange} />,
    );
    const input = container.querySelector("input")!;
    for (const name of ["ArrowRight", "ArrowDown", "Home", "End", "Tab"]) fire(input, key(name));
    expect(onChange.mock.calls).toEqual([[35], [25], [0], [90]]);
  });

  it("leaves a key to the caller's handler when it takes it", () => {
    const onChange = vi.fn();
    const { container } = render(
      <Slider
        value={3}
        min={0}
        max={9}
        onChange={onChange}
        onKeyDown={(e) => e.preventDefault()}
      />,
    );
    fire(container.querySelector("input")!, key("ArrowUp"));
    expect(onChange).not.toHaveBeenCalled();
  });

  it("draws its cap a third of the way along at a third of the range", () => {
    const { container } = render(
      <Slider
        value={30}
        min={0}
        max={90}
        onChange={() => {}}
        showValue
        formatValue={(v) => `${v}%`}
      />,
    );
    const cap = container.querySelector<HTMLElement>(".rounded.border")!;
    expect(cap.style.left).toMatch(/^calc\(33\.33\d*% - 6\.66\d*px\)$/);
    expect(container.textContent).toBe("30%");
  });
});
