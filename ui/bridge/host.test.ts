import { afterEach, describe, expect, it, vi } from "vitest";
import type { HostEvent } from "../runtime/core";
import { placeServeHostObject } from "../runtime/windowHostStub";

type Bridge = typeof import("./host");

/** What the fake runtime modules saw: loads, calls and the subscribed handlers. */
interface FakeRuntime {
  coreLoads: number;
  eventLoads: number;
  invoke: ReturnType<typeof vi.fn>;
  handlers: Array<(event: HostEvent<unknown>) => void>;
}

/** Stands in for ui/runtime's command and event modules; `failEvents` makes loading fail. */
function installFakeRuntime({
  reply = async (): Promise<unknown> => null,
  failEvents = false,
} = {}): FakeRuntime {
  const fake: FakeRuntime = { coreLoads: 0, eventLoads: 0, invoke: vi.fn(reply), handlers: [] };
  vi.doMock("../runtime/core", () => {
    fake.coreLoads++;
    return { invoke: fake.invoke };
  });
  vi.doMock("../runtime/event", () => {
    fake.eventLoads++;
    if (failEvents) throw new Error("chunk failed to load");
    return {
      listen: async (_event: string, handler: (event: HostEvent<unknown>) => void) => {
        fake.handlers.push(handler);
        return async () => {};
      },
    };
  });
  return fake;
}

// A fresh module, as at a page load; the host object must be in place before it loads.
async function loadBridge({ inHost }: { inHost: boolean }): Promise<Bridge> {
  vi.resetModules();
  if (inHost) placeServeHostObject();
  return import("./host");
}

afterEach(() => {
  delete window.__ZELVANO_INTERNALS__;
  vi.doUnmock("../runtime/core");
  vi.doUnmock("../runtime/event");
  vi.restoreAllMocks();
});

describe("in a plain browser", () => {
  it("reports no host, loads nothing and warns about nothing", async () => {
    const runtime = installFakeRuntime();
    const warn = vi.spyOn(console, "warn");
    const bridge = await loadBridge({ inHost: false });
    expect(bridge.isHostRuntime).toBe(false);
    expect(await bridge.getHostApi()).toBeNull();
    expect(runtime.coreLoads + runtime.eventLoads).toBe(0);
    expect(warn).not.toHaveBeenCalled();
  });

  it("scans to an empty list and refuses to read metadata", async () => {
    const bridge = await loadBridge({ inHost: false });
    expect(await bridge.scanAudioFolder("/music")).toEqual([]);
    await expect(bridge.getAudioMetadata("/music/a.mp3")).rejects.toThrow(/host is not available/);
  });
});

describe("inside the host", () => {
  it("loads the host API once for concurrent first calls and keeps it", async () => {
    const runtime = installFakeRuntime();
    const bridge = await loadBridge({ inHost: true });
    expect(bridge.isHostRuntime).toBe(true);
    const [first, second] = await Promise.all([bridge.getHostApi(), bridge.getHostApi()]);
    expect(first).not.toBeNull();
    expect(second).toBe(first);
    expect(await bridge.getHostApi()).toBe(first);
    expect([runtime.coreLoads, runtime.eventLoads]).toEqual([1, 1]);
  });

  it("forwards a command with its name and arguments only", async () => {
    const runtime = installFakeRuntime({ reply: async () => "pong" });
    const api = (await (await loadBridge({ inHost: true })).getHostApi())!;
    expect(await api.invoke("ping", { a: 1 })).toBe("pong");
    expect(runtime.invoke.mock.calls).toEqual([["ping", { a: 1 }]]);
  });

  it("hands a listener the event's payload only", async () => {
    const runtime = installFakeRuntime();
    const api = (await (await loadBridge({ inHost: true })).getHostApi())!;
    const heard: unknown[] = [];
    await api.listen("frontend-close-requested", (event) => heard.push(event));
    runtime.handlers[0]!({ event: "frontend-close-requested", id: 7, payload: null });
    expect(heard).toEqual([{ payload: null }]);
  });

  it("gives null for the page's life, with one warning, when a module fails to load", async () => {
    const runtime = installFakeRuntime({ failEvents: true });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const bridge = await loadBridge({ inHost: true });
    expect(await bridge.getHostApi()).toBeNull();
    expect(await bridge.getHostApi()).toBeNull();
    expect(await bridge.scanAudioFolder("/music")).toEqual([]);
    await expect(bridge.getAudioMetadata("/a.mp3")).rejects.toThrow(/host is not available/);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(runtime.eventLoads).toBe(1);
  });

  it("calls the library commands with the path and passes their answers through", async () => {
    const record = { path: "/m/a.mp3", name: "a.mp3", cover_art: null };
    const runtime = installFakeRuntime({
      reply: async () => {
        const [name] = runtime.invoke.mock.lastCall!;
        return name === "scan_audio_folder" ? [record] : record;
      },
    });
    const bridge = await loadBridge({ inHost: true });
    expect(await bridge.scanAudioFolder("/m")).toEqual([record]);
    expect(await bridge.getAudioMetadata("/m/a.mp3")).toEqual(record);
    expect(runtime.invoke.mock.calls).toEqual([
      ["scan_audio_folder", { path: "/m" }],
      ["get_audio_metadata", { path: "/m/a.mp3" }],
    ]);
  });

  it.each([
    ["scanAudioFolder", "Path does not exist: /nope"],
    ["getAudioMetadata", "No such file or directory (os error 2)"],
  ] as const)("lets %s reject with the host's text unchanged", async (operation, text) => {
    installFakeRuntime({ reply: () => Promise.reject(text) });
    const bridge = await loadBridge({ inHost: true });
    await expect(bridge[operation]("/nope")).rejects.toBe(text);
  });
});
