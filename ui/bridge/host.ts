// The page's way to the host: whether it runs inside it, its command and event interface
// (loaded once, on first use), and the host's two library commands.

import { isHostRuntime } from "../runtime/host";

/** What the host answers per audio file; keys as the host writes them. */
export interface AudioMetadata {
  /** For a folder scan: the folder path the page sent, joined with the names below it. */
  path: string;
  name: string;
  /** Bytes. */
  size: number;
  /** The extension in lower case; "" when there is none. */
  format: string;
  /** Seconds; 0 when unknown. */
  duration_sec: number;
  title: string;
  artist: string;
  album: string;
  /** kbit/s; 0 when unknown. */
  bitrate: number;
  /** Hz; 0 when unknown. */
  sample_rate: number;
  /** The first embedded picture: a data: URL from the single-file reader, the path of its
   * thumbnail file from a folder scan; null without one. */
  cover_art: string | null;
}

/** The host's command and event interface. */
export interface HostApi {
  /** Sends a command; settles with its reply or rejects with the host's text. */
  invoke<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T>;
  /** Subscribes to a host event; the handler receives the payload only. */
  listen<T>(event: string, handler: (event: { payload: T }) => void): Promise<() => Promise<void>>;
}

export { isHostRuntime };

let hostApi: HostApi | null = null;
let hostApiLoad: Promise<HostApi | null> | null = null;

async function loadHostApi(): Promise<HostApi | null> {
  if (!isHostRuntime) return null;
  try {
    const core = await import("../runtime/core");
    const events = await import("../runtime/event");
    return {
      // No call options: the system's own commands take plain JSON arguments.
      invoke: <T>(name: string, args?: Record<string, unknown>) => core.invoke<T>(name, args),
      listen: <T>(event: string, handler: (event: { payload: T }) => void) =>
        events.listen<T>(event, ({ payload }) => handler({ payload })),
    };
  } catch (error) {
    console.warn("Host API could not be loaded:", error);
    return null;
  }
}

/** The host API, loaded at most once per page; null outside the host or when loading failed. */
export function getHostApi(): Promise<HostApi | null> {
  if (hostApi) return Promise.resolve(hostApi);
  hostApiLoad ??= loadHostApi().then((api) => (hostApi = api));
  return hostApiLoad;
}

/** The audio files in a folder (four levels deep) or the one given file; [] outside the host. */
export async function scanAudioFolder(path: string): Promise<AudioMetadata[]> {
  const api = await getHostApi();
  if (!api) return [];
  return api.invoke<AudioMetadata[]>("scan_audio_folder", { path });
}

/** One audio file's tags and properties; rejects outside the host. */
export async function getAudioMetadata(path: string): Promise<AudioMetadata> {
  const api = await getHostApi();
  if (!api) throw new Error("The Zelvano host is not available");
  return api.invoke<AudioMetadata>("get_audio_metadata", { path });
}
