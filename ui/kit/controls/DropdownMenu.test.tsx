import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fire, key, mouse, render } from "../testRender";
import { DropdownMenu, MenuItem, MenuSeparator } from "./DropdownMenu";
import { keepMenuInside, menuAtPointer } from "./placement";

afterEach(cleanup);

const menu = () => document.querySelector<HTMLElement>('[role="menu"]');

function renderMenu(props: { align?: "left" | "right"; triggerEvent?: "click" | "contextmenu" }) {
  const onDelete = vi.fn();
  const { container } = render(
    <div>
      <DropdownMenu {...props} trigger={(open) => <button>{open ? "open" : "closed"}</button>}>
        {(close) => (
          <>
            <MenuItem onClick={onDelete} danger>
              Delete
            </MenuItem>
            <MenuSeparator />
            <div id="plain">Plain content</div>
            <button id="done" onClick={close}>
              Done
            </button>
          </>
        )}
      </DropdownMenu>
      <p id="outside">outside</p>
    </div>,
  );
  const trigger = container.querySelector("button")!;
  // The box around what trigger() built.
  trigger.parentElement!.getBoundingClientRect = () => new DOMRect(420, 100, 80, 30);
  return { container, trigger, onDelete };
}

describe("DropdownMenu", () => {
  it("opens under the trigger, ending at its right edge, and toggles on the next click", () => {
    const { trigger } = renderMenu({});
    fire(trigger, mouse("click"));
    expect(menu()?.style.left).toBe("308px");
    expect(menu()?.style.top).toBe("138px");
    expect(trigger.textContent).toBe("open");
    fire(trigger, mouse("click"));
    expect(menu()).toBeNull();
  });

  it("opens at the trigger's left edge when aligned left", () => {
    const { trigger } = renderMenu({ align: "left" });
    fire(trigger, mouse("click"));
    expect(menu()?.style.left).toBe("420px");
  });

  it("runs an item's action and then closes", () => {
    const { trigger, onDelete } = renderMenu({});
    fire(trigger, mouse("click"));
    fire(menu()!.querySelector('[role="menuitem"]')!, mouse("click"));
    expect(onDelete).toHaveBeenCalledOnce();
    expect(menu()).toBeNull();
  });

  it("stays open for clicks on unmarked content and for Escape, and closes through its function", () => {
    const { trigger } = renderMenu({});
    fire(trigger, mouse("click"));
    fire(document.getElementById("plain")!, mouse("mousedown"));
    fire(document.getElementById("plain")!, mouse("click"));
    fire(window, key("Escape"));
    expect(menu()).not.toBeNull();
    fire(document.getElementById("done")!, mouse("click"));
    expect(menu()).toBeNull();
  });

  it("closes on a press outside", () => {
    const { trigger } = renderMenu({});
    fire(trigger, mouse("click"));
    fire(document.getElementById("outside")!, mouse("mousedown"));
    expect(menu()).toBeNull();
  });

  it("opens at the pointer on a right click, suppressing the system menu", () => {
    const { trigger } = renderMenu({ triggerEvent: "contextmenu" });
    fire(trigger, mouse("click"));
    expect(menu()).toBeNull();

    const request = mouse("contextmenu", { clientX: 300, clientY: 200 });
    fire(trigger, request);
    expect(request.defaultPrevented).toBe(true);
    expect([menu()?.style.left, menu()?.style.top]).toEqual(["120px", "204px"]);

    fire(trigger, mouse("contextmenu", { clientX: 350, clientY: 220 }));
    expect(menu()).toBeNull();
    fire(trigger, mouse("contextmenu", { clientX: 350, clientY: 220 }));
    expect([menu()?.style.left, menu()?.style.top]).toEqual(["170px", "224px"]);
  });

  // A 200 x 150 menu in a 1000 x 800 window, opened at the pointer.
  it.each([
    ["room below and right: stays", { x: 300, y: 200 }, { left: 120, top: 204 }],
    ["near the bottom: opens upwards", { x: 300, y: 700 }, { left: 120, top: 546 }],
    ["near the right edge: shifts in", { x: 990, y: 200 }, { left: 796, top: 204 }],
    ["near the left edge: shifts in", { x: 50, y: 200 }, { left: 4, top: 204 }],
  ])("keeps a menu inside the window (%s)", (_, pointer, expected) => {
    const viewport = { width: 1000, height: 800 };
    const inside = keepMenuInside(
      menuAtPointer(pointer, "right"),
      { width: 200, height: 150 },
      viewport,
    );
    expect(inside).toEqual(expected);
  });

  it("keeps a menu taller than the room above and below on screen", () => {
    const inside = keepMenuInside(
      menuAtPointer({ x: 300, y: 100 }, "left"),
      { width: 200, height: 150 },
      { width: 1000, height: 200 },
    );
    expect(inside).toEqual({ left: 300, top: 46 });
  });
});
