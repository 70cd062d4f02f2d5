// Desktop notifications, shown by the host.

import { invoke } from "./core";

export interface NotificationOptions {
  title: string;
  body?: string;
}

export function isPermissionGranted(): Promise<boolean> {
  return invoke("notification|is_permission_granted");
}

export function requestPermission(): Promise<NotificationPermission> {
  return invoke("notification|request_permission");
}

export async function sendNotification(options: NotificationOptions | string): Promise<void> {
  const { title, body } =
    typeof options === "string" ? { title: options, body: undefined } : options;
  await invoke("notification|notify", { options: { title, body } });
}
