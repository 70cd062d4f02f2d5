// Update check, download and install, done by the host. The host keeps what the check found;
// the page names an update only by its id. Download progress arrives as host events.

import { invoke } from "./core";
import { listen } from "./event";

/** One step of a download, in the order the host reports them. */
export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

interface UpdateRecord {
  rid: number;
  available: boolean;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string;
}

// Progress events travel apart from the call's reply; after the reply, the page still waits
// this long at most for the last of them.
const lateEventGraceMs = 2000;

/** A newer version that the last check found. */
export class Update {
  readonly available: boolean;
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string;
  private readonly rid: number;

  constructor(record: UpdateRecord) {
    this.rid = record.rid;
    this.available = record.available;
    this.currentVersion = record.currentVersion;
    this.version = record.version;
    this.date = record.date;
    this.body = record.body;
  }

  /** Downloads and verifies the package. */
  download(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    return this.withProgress(onEvent, () => invoke("updater|download", { rid: this.rid }));
  }

  /** Installs the downloaded package; the program then ends and the new version starts. */
  async install(): Promise<void> {
    await invoke("updater|install", { rid: this.rid });
  }

  /** Downloads, verifies and installs in one step. */
  downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    return this.withProgress(onEvent, () =>
      invoke("updater|download_and_install", { rid: this.rid }),
    );
  }

  private async withProgress(
    onEvent: ((event: DownloadEvent) => void) | undefined,
    run: () => Promise<unknown>,
  ): Promise<void> {
    if (!onEvent) {
      await run();
      return;
    }
    let finished = false;
    let onFinished = () => {};
    const unlisten = await listen<DownloadEvent>(`updater://progress/${this.rid}`, (event) => {
      onEvent(event.payload);
      if (event.payload.event === "Finished") {
        finished = true;
        onFinished();
      }
    });
    try {
      await run();
      if (!finished) {
        await new Promise<void>((resolve) => {
          onFinished = resolve;
          setTimeout(resolve, lateEventGraceMs);
        });
      }
    } finally {
      void unlisten().catch(() => {});
    }
  }
}

/** Asks the configured endpoint for a newer version: the Update, or null when none exists. */
export async function check(): Promise<Update | null> {
  const record = await invoke<UpdateRecord | null>("updater|check");
  return record ? new Update(record) : null;
}
