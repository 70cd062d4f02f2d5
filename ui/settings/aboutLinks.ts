// The maker's two web pages, build settings (VITE_ZELVANO_CONTACT_URL and
// VITE_ZELVANO_BUG_REPORT_URL when building), and how the About screen opens them.

import { isHostRuntime, shell } from "../runtime";

export const CONTACT_URL: string =
  import.meta.env.VITE_ZELVANO_CONTACT_URL ?? "https://zelvano.app/contact";
export const BUG_REPORT_URL: string =
  import.meta.env.VITE_ZELVANO_BUG_REPORT_URL ?? "https://zelvano.app/report-bug";

/** Opens an address in the system browser; in a plain browser, in a new tab. */
export function openExternal(address: string): void {
  if (!isHostRuntime) {
    window.open(address, "_blank", "noopener,noreferrer");
    return;
  }
  // A link that cannot be opened is not reported: the operator simply sees no browser.
  shell.open(address).catch(() => {});
}
