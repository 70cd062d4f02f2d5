import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fire, mouse, render } from "../testRender";
import { ResizeHandle } from "./ResizeHandle";

afterEach(cleanup);

describe("ResizeHandle", () => {
  it("reports each move's distance from the previous one, along its axis", () => {
    const onResize = vi.fn();
    const { container } = render(<ResizeHandle onResize={onResize} orientation="vertical" />);
    fire(container.firstElementChild!, mouse("mousedown", { clientX: 100, clientY: 5 }));
    fire(window, mouse("mousemove", { clientX: 110, clientY: 50 }));
    fire(window, mouse("mousemove", { clientX: 115, clientY: 80 }));
    fire(window, mouse("mousemove", { clientX: 130, clientY: 90 }));
    fire(window, mouse("mouseup"));
    fire(window, mouse("mousemove", { clientX: 200 }));
    expect(onResize.mock.calls).toEqual([[10], [5], [15]]);
  });

  it("moves along y when lying", () => {
    const onResize = vi.fn();
    const { container } = render(<ResizeHandle onResize={onResize} orientation="horizontal" />);
    fire(container.firstElementChild!, mouse("mousedown", { clientX: 0, clientY: 40 }));
    fire(window, mouse("mousemove", { clientX: 90, clientY: 25 }));
    expect(onResize.mock.calls).toEqual([[-15]]);
  });

  it("gives the page its resize cursor while dragging and back afterwards", () => {
    const { container, rerender } = render(<ResizeHandle onResize={() => {}} />);
    const handle = container.firstElementChild!;
    fire(handle, mouse("mousedown", { clientX: 0 }));
    expect(document.body.style.cursor).toBe("col-resize");
    expect(document.body.style.userSelect).toBe("none");
    fire(window, mouse("mouseup"));
    expect(document.body.style.cursor).toBe("");
    expect(document.body.style.userSelect).toBe("");

    // Removed mid-drag, it must not leave the page without text selection.
    fire(handle, mouse("mousedown", { clientX: 0 }));
    rerender(null);
    expect(document.body.style.cursor).toBe("");
    expect(document.body.style.userSelect).toBe("");
  });
});
