// Addresses opened outside the page, in the system's default handler.

import { invoke } from "./core";

/** Opens a link (https:, mailto:) in the system's browser or mail program. */
export async function open(address: string): Promise<void> {
  await invoke("shell|open", { path: address });
}
