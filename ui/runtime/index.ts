// The page half of the host runtime. Import services by name: `dialog.open`, `fs.readFile`.

export { convertFileSrc, invoke } from "./core";
export type { InvokeArgs, InvokeOptions } from "./core";
export { isHostRuntime } from "./host";
export type { HostEvent, HostInternals } from "./host";
export { emit, listen } from "./event";
export type { EventHandler, UnlistenFn } from "./event";
export { getCurrentWindow, HostWindow } from "./window";
export type { PhysicalPosition, PhysicalSize } from "./window";
export * as app from "./app";
export * as dialog from "./dialog";
export * as fs from "./fs";
export * as notification from "./notification";
export * as path from "./path";
export * as process from "./process";
export * as shell from "./shell";
export * as updater from "./updater";
