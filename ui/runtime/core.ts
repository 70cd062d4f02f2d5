// The page's end of the wire: calls to the host, their replies, and file URLs.

import { hostInternals, type HostInternals } from "./host";

export type { HostEvent, HostInternals } from "./host";

/** Arguments of a call: a JSON object, or bytes that travel raw. */
export type InvokeArgs =
  Record<string, unknown> | Uint8Array | ArrayBuffer | ArrayBufferView | number[];

export interface InvokeOptions {
  /** With raw bytes, the service call's other arguments (such as the path to write to). */
  argsBesideBytes?: Record<string, unknown>;
}

/** The bytes of a raw payload, or null when the arguments travel as JSON. */
function rawBytes(args: InvokeArgs | undefined): Uint8Array | null {
  if (args instanceof ArrayBuffer) return new Uint8Array(args);
  if (ArrayBuffer.isView(args))
    return new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
  if (Array.isArray(args)) return Uint8Array.from(args);
  return null;
}

/** The HTTP request that carries one call. */
export function encodeCall(
  host: Pick<HostInternals, "ipcBase" | "label">,
  name: string,
  args?: InvokeArgs,
  options: InvokeOptions = {},
): { url: string; init: RequestInit } {
  const url = `${host.ipcBase}/${encodeURIComponent(name)}`;
  const headers: Record<string, string> = { "Zelvano-Window": host.label };
  const bytes = rawBytes(args);
  if (bytes) {
    headers["Zelvano-Payload"] = "raw";
    headers["Content-Type"] = "application/octet-stream";
    if (options.argsBesideBytes) {
      // Header values must be plain ASCII, and paths are not.
      headers["Zelvano-Args"] = encodeURIComponent(JSON.stringify(options.argsBesideBytes));
    }
    return { url, init: { method: "POST", headers, body: bytes as Uint8Array<ArrayBuffer> } };
  }
  headers["Content-Type"] = "application/json";
  return { url, init: { method: "POST", headers, body: JSON.stringify(args ?? {}) } };
}

/** A reply's value: bytes, parsed JSON, or null for an empty body. Rejects with the host's text. */
export async function decodeReply(response: Response): Promise<unknown> {
  if (!response.ok) {
    // The body is the exact rejection text; callers compare it as a plain string.
    throw await response.text();
  }
  const type = response.headers.get("Content-Type") ?? "";
  if (type.startsWith("application/octet-stream")) {
    return new Uint8Array(await response.arrayBuffer());
  }
  const text = await response.text();
  if (text === "") return null;
  return type.startsWith("application/json") ? JSON.parse(text) : text;
}

/** Calls a host command: a system command by name, or a service's as "<service>|<command>". */
export async function invoke<T = unknown>(
  name: string,
  args?: InvokeArgs,
  options?: InvokeOptions,
): Promise<T> {
  const { url, init } = encodeCall(hostInternals(), name, args, options);
  return (await decodeReply(await fetch(url, init))) as T;
}

/** The URL under which the page can load a file on disk (audio, images). */
export function convertFileSrc(path: string): string {
  return hostInternals().assetBase + encodeURIComponent(path);
}
