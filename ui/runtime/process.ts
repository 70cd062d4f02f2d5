// Ending or restarting the whole program. Neither call comes back once the host acts.

import { invoke } from "./core";

export async function exit(code = 0): Promise<void> {
  await invoke("process|exit", { code });
}

/** Starts a new copy of the program with the same arguments, then ends this one. */
export async function relaunch(): Promise<void> {
  await invoke("process|restart");
}
