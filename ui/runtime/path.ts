// Path arithmetic done by the host, so it follows the platform's rules exactly.

import { invoke } from "./core";

/** The per-user app data folder ($APPDATA in the file scopes). */
export function appDataDir(): Promise<string> {
  return invoke("path|resolve_directory", { directory: "AppData" });
}

export function join(...paths: string[]): Promise<string> {
  return invoke("path|join", { paths });
}

/** An absolute path from the given parts, like `cd` through each in turn. */
export function resolve(...paths: string[]): Promise<string> {
  return invoke("path|resolve", { paths });
}

/** The last part of a path, without `ext` when it ends with it. */
export function basename(path: string, ext?: string): Promise<string> {
  return invoke("path|basename", { path, ext });
}

export function dirname(path: string): Promise<string> {
  return invoke("path|dirname", { path });
}

export function extname(path: string): Promise<string> {
  return invoke("path|extname", { path });
}

export function normalize(path: string): Promise<string> {
  return invoke("path|normalize", { path });
}

export function isAbsolute(path: string): Promise<boolean> {
  return invoke("path|is_absolute", { path });
}
