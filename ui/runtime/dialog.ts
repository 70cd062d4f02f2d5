// Native file and message dialogs. A chosen path also widens the file scope for this run.

import { invoke } from "./core";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  recursive?: boolean;
  filters?: DialogFilter[];
  title?: string;
  defaultPath?: string;
}

export interface SaveDialogOptions {
  defaultPath?: string;
  filters?: DialogFilter[];
  title?: string;
}

export interface MessageDialogOptions {
  title?: string;
  kind?: "info" | "warning" | "error";
}

/** The chosen path (or paths, with `multiple`), or null when cancelled. */
export function open(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenDialogOptions): Promise<string | null>;
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke("dialog|open", { options });
}

/** The path to save to, or null when cancelled. */
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke("dialog|save", { options });
}

/** Shows a message; resolves once it is on screen, without waiting for the user. */
export async function message(
  text: string,
  options: string | MessageDialogOptions = {},
): Promise<void> {
  const { title, kind } =
    typeof options === "string" ? { title: options, kind: undefined } : options;
  await invoke("dialog|message", { message: text, title, kind });
}
