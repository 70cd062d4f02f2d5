import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fire, key, mouse, render } from "../testRender";
import { Popover } from "./Popover";

afterEach(cleanup);

describe("Popover", () => {
  it("closes on a press outside or on Escape, not on a press inside", () => {
    const onClose = vi.fn();
    const { container } = render(
      <div>
        <Popover onClose={onClose}>
          <span id="inside">inside</span>
        </Popover>
        <span id="outside">outside</span>
      </div>,
    );
    fire(container.querySelector("#inside")!, mouse("mousedown"));
    expect(onClose).not.toHaveBeenCalled();
    fire(container.querySelector("#outside")!, mouse("mousedown"));
    fire(document.body, key("Escape"));
    fire(document.body, key("Enter"));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
