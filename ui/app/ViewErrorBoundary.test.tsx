import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fire, mouse, render } from "../kit/testRender";
import { ViewErrorBoundary } from "./ViewErrorBoundary";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

let broken = true;
function Flaky() {
  if (broken) throw new Error("bad pad record");
  return <p>board</p>;
}

describe("a view that throws", () => {
  it("shows a message in its place, and draws again after Try again once it can", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { container } = render(
      <div>
        <nav>navigation</nav>
        <ViewErrorBoundary>
          <Flaky />
        </ViewErrorBoundary>
      </div>,
    );
    expect(container.querySelector("nav")?.textContent).toBe("navigation");
    expect(container.querySelector('[role="alert"]')?.textContent).toContain(
      "This view could not be shown.",
    );
    expect(error).toHaveBeenCalledWith(
      "A view failed to draw:",
      expect.any(Error),
      expect.anything(),
    );

    broken = false;
    fire(container.querySelector("button")!, mouse("click"));
    expect(container.textContent).toContain("board");
  });
});
