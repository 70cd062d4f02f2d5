import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { cleanup, fire, mouse, render } from "../testRender";
import { Tooltip } from "./Tooltip";
import { tooltipPlacement } from "./placement";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const bubble = () => document.querySelector<HTMLElement>('[role="tooltip"]');

function renderTooltip() {
  const { container } = render(
    <Tooltip label="Mute" side="bottom">
      <button>M</button>
    </Tooltip>,
  );
  const wrapper = container.firstElementChild as HTMLElement;
  wrapper.getBoundingClientRect = () => new DOMRect(100, 50, 40, 20);
  return wrapper;
}

describe("Tooltip", () => {
  it("shows its bubble after the pointer has rested, beside the target", () => {
    const wrapper = renderTooltip();
    fire(wrapper, mouse("mouseover"));
    act(() => vi.advanceTimersByTime(249));
    expect(bubble()).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(bubble()?.textContent).toBe("Mute");
    expect([bubble()?.style.left, bubble()?.style.top]).toEqual(["120px", "78px"]);
    fire(wrapper, mouse("mouseout"));
    expect(bubble()).toBeNull();
  });

  it("does not appear when the pointer leaves before the delay", () => {
    const wrapper = renderTooltip();
    fire(wrapper, mouse("mouseover"));
    act(() => vi.advanceTimersByTime(200));
    fire(wrapper, mouse("mouseout"));
    act(() => vi.advanceTimersByTime(500));
    expect(bubble()).toBeNull();
  });

  it("shows one bubble at a time and takes it away on a press or when the window loses focus", () => {
    const { container } = render(
      <>
        <Tooltip label="Mute">
          <button>M</button>
        </Tooltip>
        <Tooltip label="Solo">
          <button>S</button>
        </Tooltip>
      </>,
    );
    const [mute, solo] = [...container.children] as HTMLElement[];
    const rest = (wrapper: HTMLElement) => {
      fire(wrapper, mouse("mouseover"));
      act(() => vi.advanceTimersByTime(250));
    };
    const shown = () =>
      [...document.querySelectorAll('[role="tooltip"]')].map((b) => b.textContent);

    rest(mute!);
    rest(solo!);
    expect(shown()).toEqual(["Solo"]);
    act(() => {
      window.dispatchEvent(new Event("pointerdown"));
    });
    expect(shown()).toEqual([]);
    rest(mute!);
    act(() => {
      window.dispatchEvent(new Event("blur"));
    });
    expect(shown()).toEqual([]);
  });

  it.each([
    ["top", 120, 34, "translate(-50%, -100%)"],
    ["bottom", 120, 78, "translate(-50%, 0)"],
    ["left", 84, 46, "translate(-100%, -50%)"],
    ["right", 156, 46, "translate(0, -50%)"],
  ] as const)("places a %s bubble", (side, left, top, transform) => {
    const target = { left: 100, top: 50, right: 140, bottom: 70 };
    expect(tooltipPlacement(target, side)).toEqual({ left, top, transform });
  });
});
