import { process, type updater } from "../runtime";
import { flushStoredDocuments } from "../state/documentWrites";
import { Button } from "../kit/controls/Button";
import { useDialog } from "../kit/dialog";
import { Icons } from "../kit/icons";
import { Logo } from "../kit/Logo";
import { downloadFraction, downloadPercent, useUpdateDownload } from "./updateState";

function Head({ version }: { version: string }) {
  return (
    <div className="flex flex-col items-center gap-3 text-center">
      <Logo size={64} alt="Zelvano" className="drop-shadow-[0_0_16px_hsl(var(--primary)/0.5)]" />
      <h2 className="font-headline text-xl tracking-widest text-slate-100 uppercase">
        Update Available
      </h2>
      <span className="rounded border border-primary/30 bg-primary/10 px-2 py-0.5 font-mono text-[11px] text-primary-highlight">
        v{version}
      </span>
    </div>
  );
}

function ReleaseNotes({ body }: { body: string }) {
  return (
    <div className="flex flex-col gap-2">
      <span className="text-[10px] font-bold tracking-wider text-slate-500 uppercase">
        Release Notes
      </span>
      <div className="max-h-40 overflow-y-auto rounded-md border border-border bg-bg-deeper/80 p-3 text-sm break-words whitespace-pre-wrap text-slate-300">
        {body || "No release notes provided."}
      </div>
    </div>
  );
}

function Progress() {
  const downloaded = useUpdateDownload((state) => state.downloaded);
  const total = useUpdateDownload((state) => state.total);
  const percent = downloadPercent(downloaded, total);
  return (
    <div className="flex flex-col gap-2 rounded-md border border-border bg-bg-deeper/60 p-3">
      <div className="flex items-center justify-between text-sm text-slate-300">
        <span className="flex items-center gap-2">
          <Icons.Download size={14} className="animate-pulse text-primary" />
          Downloading...
        </span>
        {percent !== null && <span data-download-percent="">{percent}%</span>}
      </div>
      <div className="h-2 overflow-hidden rounded-full bg-bg-elevated">
        <div
          className="h-full bg-primary transition-[width] duration-300"
          style={{ width: `${downloadFraction(downloaded, total) * 100}%` }}
        />
      </div>
    </div>
  );
}

function Ready() {
  return (
    <div className="flex flex-col items-center gap-5 p-8 text-center">
      <div className="flex h-16 w-16 items-center justify-center rounded-full bg-success/15">
        <Icons.Check size={32} className="text-success" />
      </div>
      <h2 className="text-lg font-bold text-slate-100">Update Ready!</h2>
      <p className="text-sm text-slate-400">The new version has been installed successfully.</p>
      <Button
        className="h-11 w-full bg-success font-bold text-white uppercase hover:bg-success/90"
        onClick={() => {
          flushStoredDocuments();
          void process.relaunch();
        }}
      >
        Restart App Now
      </Button>
    </div>
  );
}

/** The offer of one update: its notes, then the download's progress, then the restart. */
export function UpdateDialog({
  update,
  onDownload,
}: {
  update: updater.Update;
  /** Starts the download and install. */
  onDownload: () => void;
}) {
  const phase = useUpdateDownload((state) => state.phase);
  if (phase === "finished") return <Ready />;
  return (
    <div className="flex flex-col gap-5 p-8">
      <Head version={update.version} />
      <ReleaseNotes body={update.body} />
      {phase === "downloading" ? (
        <Progress />
      ) : (
        <div className="flex gap-3">
          <Button variant="outline" className="h-10 flex-1" onClick={useDialog.getState().close}>
            Later
          </Button>
          <Button variant="primary" className="h-10 flex-1" onClick={onDownload}>
            Download &amp; Install
          </Button>
        </div>
      )}
    </div>
  );
}
