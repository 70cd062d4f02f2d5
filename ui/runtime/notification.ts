// Desktop notifications, shown by the host.

import { invoke } from "./core";

export interface NotificationOptions {
  title: string;
  body?: string;
  /** An icon name or path, where the desktop shows one. */
  icon?: string;
}

export function isPermissionGranted(): Promise<boolean> {
  return invoke("notification|is_permission_granted");
}

export function requestPermission(): Promise<NotificationPermission> {
  return invoke("notification|request_permission");
}

export async function sendNotification(options: NotificationOptions | string): Promise<void> {
  const { title, body, icon } =
    typeof options === "string" ? { title: options, body: undefined, icon: undefined } : options;
  await invoke("notification|notify", { options: { title, body, icon } });
}
