import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HostEvent } from "./core";
import { listen } from "./event";
import { type HostCall, stubWindowHost } from "./windowHostStub";

let calls: HostCall[];
beforeEach(() => {
  calls = stubWindowHost();
});
afterEach(() => {
  delete window.__ZELVANO_INTERNALS__;
  vi.unstubAllGlobals();
});

const dispatch = (event: string, payload: unknown) =>
  window.__ZELVANO_INTERNALS__!.dispatch(event, payload);

describe("listen", () => {
  it("asks the host, then hands each delivery of that event to the handler", async () => {
    const seen: HostEvent<unknown>[] = [];
    await listen("download-progress", (event) => seen.push(event));
    dispatch("download-progress", { chunk: 10 });
    dispatch("something-else", 1);
    dispatch("download-progress", { chunk: 20 });

    expect(calls).toEqual([
      { name: "event|listen", args: expect.objectContaining({ event: "download-progress" }) },
    ]);
    expect(seen).toEqual([
      { event: "download-progress", id: 41, payload: { chunk: 10 } },
      { event: "download-progress", id: 41, payload: { chunk: 20 } },
    ]);
  });

  it("stops one handler on unlisten and tells the host which", async () => {
    const first: unknown[] = [];
    const second: unknown[] = [];
    const unlistenFirst = await listen("tick", (event) => first.push(event.payload));
    await listen("tick", (event) => second.push(event.payload));
    dispatch("tick", 1);
    await unlistenFirst();
    dispatch("tick", 2);

    expect(first).toEqual([1]);
    expect(second).toEqual([1, 2]);
    expect(calls.at(-1)).toEqual({ name: "event|unlisten", args: { event: "tick", eventId: 41 } });
  });

  it("registers nothing when the host refuses", async () => {
    vi.stubGlobal(
      "fetch",
      async () => new Response("Command event|listen not allowed by ACL", { status: 400 }),
    );
    await expect(listen("tick", () => {})).rejects.toBe("Command event|listen not allowed by ACL");
    expect(window.__ZELVANO_INTERNALS__!.listeners?.get("tick")?.size ?? 0).toBe(0);
  });

  it("hands an event to every listener when one of them throws", async () => {
    const seen: unknown[] = [];
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await listen("tick", () => {
      throw new Error("listener failed");
    });
    await listen("tick", (event) => seen.push(event.payload));
    dispatch("tick", 1);

    expect(seen).toEqual([1]);
    expect(error).toHaveBeenCalledWith(new Error("listener failed"));
    error.mockRestore();
  });

  it("shares one set of listeners with another copy of the runtime on the page", async () => {
    const seen: string[] = [];
    await listen("tick", () => seen.push("app"));
    // A second bundle with its own copy of this module, as a test page or a lazy chunk has.
    vi.resetModules();
    const other = await import("./event");
    await other.listen("tick", () => seen.push("other"));
    dispatch("tick", 1);

    expect(seen).toEqual(["app", "other"]);
  });
});
