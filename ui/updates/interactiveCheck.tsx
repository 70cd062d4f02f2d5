// The About screen's check: every outcome is told in a dialog, and the download shows its
// progress there.

import { updater } from "../runtime";
import { useDialog } from "../kit/dialog";
import { UpdateDialog } from "./UpdateDialog";
import { errorText, notifyIfAllowed } from "./updateNotifications";
import { useUpdateDownload } from "./updateState";
import { UpToDateDialog } from "./UpToDateDialog";

const updateDialogTitle = "Software Update";

function showUpdateDialog(update: updater.Update) {
  useDialog.getState().show({
    title: updateDialogTitle,
    hideHeader: true,
    size: "md",
    content: <UpdateDialog update={update} onDownload={() => void startDownload(update)} />,
  });
}

function showCheckFailed(text: string) {
  useDialog.getState().show({
    title: "Update Check Failed",
    size: "md",
    content: (
      <div className="flex flex-col gap-3 p-4">
        <div className="rounded-md border border-[#EF4444]/20 bg-[#EF4444]/10 p-3 font-mono text-[11px] break-words text-[#EF4444]">
          {text}
        </div>
        <p className="text-sm text-slate-300">
          <strong>Note:</strong> Check your internet connection or try again later.
        </p>
      </div>
    ),
  });
}

/**
 * Checks for an update and shows the outcome: the update's dialog, "Up to Date" only when the
 * check succeeded and found nothing newer, and every failure with its text.
 */
export async function checkForUpdatesInteractive(): Promise<void> {
  let update: updater.Update | null;
  try {
    update = await updater.check();
  } catch (error) {
    showCheckFailed(errorText(error));
    return;
  }
  if (!update) {
    useDialog.getState().show({
      title: "Up to Date",
      hideHeader: true,
      size: "md",
      content: <UpToDateDialog />,
    });
    return;
  }
  try {
    await notifyIfAllowed({
      title: "Zelvano Update",
      body: `Version ${update.version} is now available!`,
      icon: "favicon.png",
    });
  } catch (error) {
    // A notification that cannot be shown must not hide the update itself.
    console.warn("Update notification failed:", error);
  }
  if (useUpdateDownload.getState().phase !== "downloading") {
    useUpdateDownload.setState({ phase: "offered", downloaded: 0, total: 0 });
  }
  showUpdateDialog(update);
}

/** A download or install that failed: written to the log and shown to the operator. */
export function showUpdateFailed(error: unknown): void {
  console.error("Update failed:", error);
  useDialog.getState().show({
    title: "Update Failed",
    size: "md",
    content: <p className="p-4 text-sm text-[#EF4444]">{errorText(error)}</p>,
  });
}

/**
 * Downloads and installs, with the progress in the download state. The dialog may be closed
 * meanwhile: the download goes on, and its end is shown again in a dialog of its own.
 */
export async function startDownload(update: updater.Update): Promise<void> {
  if (useUpdateDownload.getState().phase === "downloading") return;
  useUpdateDownload.setState({ phase: "downloading", downloaded: 0, total: 0 });
  let received = 0;
  try {
    await update.downloadAndInstall((event) => {
      switch (event.event) {
        case "Started":
          useUpdateDownload.setState({ total: event.data.contentLength ?? 0 });
          break;
        case "Progress":
          received += event.data.chunkLength;
          useUpdateDownload.setState({ downloaded: received });
          break;
        case "Finished":
          // The download is complete, not yet installed: "Update Ready" waits for the install.
          break;
      }
    });
    useUpdateDownload.setState({ phase: "finished" });
    const { open, title } = useDialog.getState();
    if (!open || title !== updateDialogTitle) showUpdateDialog(update);
  } catch (error) {
    useUpdateDownload.setState({ phase: "offered", downloaded: 0, total: 0 });
    showUpdateFailed(error);
  }
}
