import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fire, key, mouse, render } from "../testRender";
import { DropdownMenu, MenuItem, MenuSeparator } from "./DropdownMenu";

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
});
