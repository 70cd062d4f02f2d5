// For unit tests of the page's host modules: the host object as the window carrier's start-up
// script defines it (its dispatch drops everything until the page's takes over), and a host end
// that records each call and answers it.

import { vi } from "vitest";

export interface HostCall {
  name: string;
  args: Record<string, unknown>;
}

export type HostAnswer = (call: HostCall) => Response | Promise<Response> | undefined;

const ipcBase = "zelvano://localhost/__ipc";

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
