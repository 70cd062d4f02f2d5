// The quiet check at start and the corner notice's Install.

import { updater } from "../runtime";
import { showUpdateFailed } from "./interactiveCheck";
import { notifyIfAllowed } from "./updateNotifications";
import { useUpdateNotice } from "./updateState";

/**
 * Looks for an update once; a found one shows the corner notice and a desktop notification.
 * Nothing that fails here is reported. `cancelled` tells whether the page root has gone.
 */
export async function checkForUpdatesOnStart(cancelled: () => boolean): Promise<void> {
  let update: updater.Update | null;
  try {
    update = await updater.check();
  } catch {
    return;
  }
  if (cancelled() || !update) return;
  useUpdateNotice.setState({ available: { version: update.version, body: update.body } });
  // The notice is already up: a notification that cannot be sent changes nothing.
  notifyIfAllowed({
    title: `Zelvano ${update.version} is available`,
    body: "Click to install the update and restart Zelvano.",
  }).catch(() => {});
}

/**
 * Installs the update from the notice. The program ends once the install is done; until then
 * the notice shows that it is installing. A failure is shown and brings the notice back;
 * finding no update any more drops it.
 */
export async function installFromNotice(): Promise<void> {
  useUpdateNotice.setState({ installing: true });
  try {
    const update = await updater.check();
    if (!update) {
      useUpdateNotice.setState({ installing: false, available: null });
      return;
    }
    await update.downloadAndInstall();
  } catch (error) {
    useUpdateNotice.setState({ installing: false });
    showUpdateFailed(error);
  }
}

/** Hides the notice until the next start finds the update again. */
export function dismissUpdateNotice(): void {
  useUpdateNotice.setState({ available: null });
}
