import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fire, mouse, render } from "../testRender";
import { Knob } from "./Knob";

afterEach(cleanup);

// An owner that redraws the knob with every value it reports, as real views do.
function Owner({ onChange }: { onChange: (value: number) => void }) {
  const [value, setValue] = useState(0.3);
  return (
    <Knob
      value={value}
      min={0}
      max={3}
      step={0.1}
      label="Gain"
      onChange={(next) => {
        setValue(next);
        onChange(next);
      }}
    />
  );
}

const dialOf = (container: HTMLElement) => container.querySelector(".cursor-ns-resize")!;

describe("Knob", () => {
  it("follows a drag anywhere in the window until release, through the owner's redraws", () => {
    const onChange = vi.fn();
    const { container } = render(<Owner onChange={onChange} />);
    fire(dialOf(container), mouse("mousedown", { clientY: 300 }));
    fire(window, mouse("mousemove", { clientY: 275 }));
    fire(window, mouse("mousemove", { clientY: 250 }));
    fire(window, mouse("mousemove", { clientY: 100 }));
    fire(window, mouse("mouseup"));
    fire(window, mouse("mousemove", { clientY: 400 }));
    // Measured from the press each time, not from the previous move.
    expect(onChange.mock.calls.map(([value]) => value)).toEqual([0.8, 1.3, 3]);
    expect(container.textContent).toContain("3.0");
  });

  it("reports every move, changed or not", () => {
    const onChange = vi.fn();
    const { container } = render(<Knob value={1} min={0} max={3} step={1} onChange={onChange} />);
    fire(dialOf(container), mouse("mousedown", { clientY: 0 }));
    fire(window, mouse("mousemove", { clientY: -1 }));
    fire(window, mouse("mousemove", { clientY: -2 }));
    expect(onChange.mock.calls).toEqual([[1], [1]]);
  });

  it("stops following the pointer once removed", () => {
    const onChange = vi.fn();
    const { container, rerender } = render(<Knob value={1} min={0} max={3} onChange={onChange} />);
    fire(dialOf(container), mouse("mousedown", { clientY: 0 }));
    rerender(null);
    fire(window, mouse("mousemove", { clientY: -50 }));
    expect(onChange).not.toHaveBeenCalled();
  });

  it("hides the caption when the label and the formatted value are empty", () => {
    const { container } = render(
      <Knob value={1} min={0} max={3} onChange={() => {}} format={() => ""} />,
    );
    expect(container.querySelector(".select-none")).toBeNull();
  });
});
