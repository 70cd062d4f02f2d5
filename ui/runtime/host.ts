// Whether the page runs inside the host, and the host object: the one place that reads the
// object the host's start-up script puts on the window, and the page's end of event delivery.

/** What a listener receives when the host delivers an event. */
export interface HostEvent<T> {
  event: string;
  id: number;
  payload: T;
}

/** The page's event listeners: by event name, then by the listener id the host gave. */
export type HostListeners = Map<string, Map<number, (event: HostEvent<unknown>) => void>>;

/** The object the host's start-up script defines before the page's own scripts run. */
export interface HostInternals {
  label: string;
  transport: "window" | "serve";
  /** Absolute, without a trailing slash. */
  ipcBase: string;
  /** Absolute, with a trailing slash. */
  assetBase: string;
  /** The Server-Sent Events stream in serve mode; null in the window. */
  eventsUrl: string | null;
  /**
   * Where the host delivers an event (the window carrier calls it, serve mode feeds it from the
   * stream). The start-up script's own drops everything; the page puts its dispatcher here.
   */
  dispatch(event: string, payload: unknown): void;
  /** The page's listeners, placed beside its dispatcher so every bundle on the page shares them. */
  listeners?: HostListeners;
}

declare global {
  interface Window {
    __ZELVANO_INTERNALS__?: HostInternals;
  }
}

function hostObject(): HostInternals | undefined {
  return typeof window === "undefined" ? undefined : window.__ZELVANO_INTERNALS__;
}

/** True inside the host's web view; fixed when the page loads. */
export const isHostRuntime: boolean = hostObject() !== undefined;

/** The host object; throws outside the host. */
export function hostInternals(): HostInternals {
  const host = hostObject();
  if (!host) throw new Error("Not running inside the Zelvano host");
  return host;
}

/** Hands an event to each of its listeners; one listener's failure does not stop the rest. */
function deliver(listeners: HostListeners, event: string, payload: unknown): void {
  for (const [id, handler] of listeners.get(event) ?? []) {
    try {
      handler({ event, id, payload });
    } catch (error) {
      console.error(error);
    }
  }
}

/** The page's listeners, with its dispatcher put on the host object on first use. */
export function hostListeners(host: HostInternals = hostInternals()): HostListeners {
  if (host.listeners) return host.listeners;
  const listeners: HostListeners = new Map();
  host.listeners = listeners;
  host.dispatch = (event, payload) => deliver(listeners, event, payload);
  return listeners;
}

// Delivery is the page's from its first moment, before anything listens.
const loadedIn = hostObject();
if (loadedIn) hostListeners(loadedIn);
