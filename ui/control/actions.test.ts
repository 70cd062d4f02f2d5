import { describe, expect, it, vi } from "vitest";
import { releasePadSlot, runAction, setActionTargets, type ActionTargets } from "./actions";

describe("the page's dispatcher", () => {
  it("ignores and logs input until it is handed the engines, then drives them", () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const pads = { triggerPad: vi.fn(), releasePad: vi.fn() };
    const loadScene = vi.fn();
    expect(() => runAction("pad_1")).not.toThrow();
    expect(() => releasePadSlot(1)).not.toThrow();
    expect(() => runAction("stop_all")).not.toThrow();
    expect(logged).toHaveBeenCalledTimes(3);

    setActionTargets({ pads, player: {} as ActionTargets["player"], loadScene });
    runAction("pad_1");
    releasePadSlot(1);
    expect(pads.triggerPad).toHaveBeenCalledExactlyOnceWith(1);
    expect(pads.releasePad).toHaveBeenCalledExactlyOnceWith(1);
    expect(logged).toHaveBeenCalledTimes(3);
    logged.mockRestore();
  });
});
