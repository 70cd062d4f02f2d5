// For unit tests of the page's host modules: the host object as the window carrier's start-up
// script defines it (its dispatch drops everything until the page's takes over), and a host end
// that records each call and answers it; and the host object of serve mode.

import { vi } from "vitest";
import type { HostInternals } from "./core";

export interface HostCall {
  name: string;
  args: Record<string, unknown>;
}

export type HostAnswer = (call: HostCall) => Response | Promise<Response> | undefined;

const ipcBase = "zelvano://localhost/__ipc";

/** Places the host object as serve mode on port 4000 defines it; the caller stubs `fetch`. */
export function placeServeHostObject(): void {
  window.__ZELVANO_INTERNALS__ = {
    label: "main",
    transport: "serve",
    ipcBase: "http://127.0.0.1:4000/__ipc",
    assetBase: "http://127.0.0.1:4000/__asset/",
    eventsUrl: null,
    listeners: new Map(),
    dispatch: () => {},
  } satisfies HostInternals;
}

/**
 * Installs the window's host object and a host answering with `answer` where it gives a
 * response; otherwise event|listen answers with fresh listener ids from 41, and the rest null.
 */
export function stubWindowHost(answer: HostAnswer = () => undefined): HostCall[] {
  const calls: HostCall[] = [];
  let nextListenerId = 41;
  window.__ZELVANO_INTERNALS__ = {
    label: "main",
    transport: "window",
    ipcBase,
    assetBase: "asset://localhost/",
    eventsUrl: null,
    dispatch: () => {},
  };
  vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
    const call: HostCall = {
      name: decodeURIComponent(url.slice(ipcBase.length + 1)),
      args: JSON.parse(String(init.body)) as Record<string, unknown>,
    };
    calls.push(call);
    const answered = await answer(call);
    if (answered) return answered;
    return Response.json(call.name === "event|listen" ? nextListenerId++ : null);
  });
  return calls;
}
