// Desktop notifications of a found update, sent only where the operator allows them.

import { notification } from "../runtime";

export interface UpdateNotification {
  title: string;
  body: string;
  icon?: string;
}

/** Sends the notification when allowed, asking first if need be. Rejects when sending fails. */
export async function notifyIfAllowed(message: UpdateNotification): Promise<void> {
  const allowed =
    (await notification.isPermissionGranted()) ||
    (await notification.requestPermission()) === "granted";
  if (allowed) await notification.sendNotification(message);
}

/** The text of a failure, as the host or the page gave it. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
