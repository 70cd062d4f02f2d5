import { invoke } from "../runtime";
import { flushStoredDocuments } from "../state/documentWrites";
import { useDialog } from "../kit/dialog";
import { Icons } from "../kit/icons";

// The host ends the process without answering; a failed call leaves the window open and says
// why. The last change is stored before the quit is sent, so the two cannot race.
function quit() {
  useDialog.getState().close();
  flushStoredDocuments();
  invoke("force_exit").catch((error: unknown) => {
    console.error("Failed to quit:", error);
    useDialog.getState().show({
      title: "Quit Failed",
      size: "sm",
      content: <p className="text-sm text-danger">{String(error)}</p>,
    });
  });
}

/** The body of the dialog that answers the window's close request. */
export function ExitConfirmation() {
  const cancel = useDialog((state) => state.close);
  return (
    <div className="relative flex flex-col items-center gap-5 overflow-hidden p-6 text-center">
      <div
        aria-hidden="true"
        className="pointer-events-none absolute inset-0 bg-[radial-gradient(circle_at_50%_0%,rgba(239,68,68,0.12),transparent_65%)]"
      />
      <div className="relative flex h-12 w-12 items-center justify-center rounded-full border border-[#EF4444]/20 bg-[#EF4444]/10">
        <Icons.Power size={24} className="text-[#EF4444]" />
      </div>
      <div className="relative">
        <h2 className="text-lg font-bold text-slate-100">Exit Zelvano?</h2>
        <p className="mt-1 text-sm text-slate-400">
          Are you sure you want to close the application? Any playing audio will stop.
        </p>
      </div>
      <div className="relative flex w-full flex-col gap-2">
        <button
          type="button"
          className="h-10 w-full rounded-md bg-[#EF4444] font-semibold text-white transition-colors hover:bg-gradient-to-r hover:from-[#EF4444] hover:to-[#F87171]"
          onClick={quit}
        >
          Quit Zelvano
        </button>
        {/* The safe answer has the focus: a stray Enter after a close request keeps the show. */}
        <button
          type="button"
          autoFocus
          className="h-10 w-full rounded-md border border-border/50 bg-bg-surface text-slate-300 transition-colors hover:bg-bg-elevated"
          onClick={cancel}
        >
          Cancel
        </button>
      </div>
    </div>
  );
}
