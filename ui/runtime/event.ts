// Events between host and page. The host delivers through the host object's dispatch, which
// the window carrier calls directly and serve mode feeds from one Server-Sent Events stream;
// the page's dispatcher and its listeners are ui/runtime/host's.

import { invoke } from "./core";
import { hostInternals, hostListeners, type HostEvent, type HostInternals } from "./host";

export type { HostEvent } from "./host";
export type EventHandler<T> = (event: HostEvent<T>) => void;
export type UnlistenFn = () => Promise<void>;

const openedStreams = new WeakMap<HostInternals, EventSource>();
let nextHandlerNumber = 1;

/** In serve mode, the one event stream, opened on first use; null in the window. */
export function eventStream(host: HostInternals = hostInternals()): EventSource | null {
  if (host.eventsUrl === null) return null;
  let stream = openedStreams.get(host);
  if (!stream) {
    stream = new EventSource(host.eventsUrl);
    openedStreams.set(host, stream);
    stream.onmessage = (message: MessageEvent<string>) => {
      const { event, payload } = JSON.parse(message.data) as { event: string; payload: unknown };
      host.dispatch(event, payload);
    };
  }
  return stream;
}

/** Calls `handler` for each delivery of `event` until the returned function is called. */
export async function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const host = hostInternals();
  const listeners = hostListeners(host);
  eventStream(host);
  // Asked of the host first, so the access check decides whether the page may listen.
  const id = await invoke<number>("event|listen", { event, handler: nextHandlerNumber++ });
  let handlers = listeners.get(event);
  if (!handlers) {
    handlers = new Map();
    listeners.set(event, handlers);
  }
  handlers.set(id, handler as EventHandler<unknown>);
  return async () => {
    listeners.get(event)?.delete(id);
    await invoke("event|unlisten", { event, eventId: id });
  };
}

/** Sends an event to every listener, the page's own included. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke("event|emit", { event, payload });
}
