// File access through the host, within the app data folder and the paths the user picked.

import { invoke } from "./core";

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  mtime: number | null;
  atime: number | null;
  birthtime: number | null;
  readonly: boolean;
}

export interface DirEntry {
  name: string;
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
}

export function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<null> {
  return invoke("fs|mkdir", { path, options });
}

export function readFile(path: string): Promise<Uint8Array> {
  return invoke("fs|read_file", { path });
}

/** Writes bytes; they travel raw, the path beside them. */
export function writeFile(
  path: string,
  data: Uint8Array,
  options: { append?: boolean; create?: boolean } = {},
): Promise<null> {
  return invoke("fs|write_file", data, { argsBesideBytes: { path, options } });
}

export function readTextFile(path: string): Promise<string> {
  return invoke("fs|read_text_file", { path });
}

export function writeTextFile(
  path: string,
  data: string,
  options: { append?: boolean } = {},
): Promise<null> {
  return invoke("fs|write_text_file", { path, data, options });
}

export function exists(path: string): Promise<boolean> {
  return invoke("fs|exists", { path });
}

export function stat(path: string): Promise<FileInfo> {
  return invoke("fs|stat", { path });
}

/** Like stat, but describes a symbolic link itself. */
export function lstat(path: string): Promise<FileInfo> {
  return invoke("fs|lstat", { path });
}

export function readDir(path: string): Promise<DirEntry[]> {
  return invoke("fs|read_dir", { path });
}

export function remove(path: string, options: { recursive?: boolean } = {}): Promise<null> {
  return invoke("fs|remove", { path, options });
}

export function rename(oldPath: string, newPath: string): Promise<null> {
  return invoke("fs|rename", { oldPath, newPath });
}

export function copyFile(fromPath: string, toPath: string): Promise<null> {
  return invoke("fs|copy_file", { fromPath, toPath });
}
