import { Button } from "../kit/controls/Button";
import { Icons } from "../kit/icons";
import { dismissUpdateNotice, installFromNotice } from "./startupCheck";
import { useUpdateNotice } from "./updateState";

/** The corner notice of an update found at start, or of its install in progress. */
export function UpdateToast() {
  const available = useUpdateNotice((state) => state.available);
  const installing = useUpdateNotice((state) => state.installing);
  if (!installing && !available) return null;

  return (
    <div
      role="status"
      aria-label="Update notice"
      className="fixed right-4 bottom-4 z-[9999] flex animate-slide-in items-center gap-3 rounded-lg border border-border bg-bg-card px-4 py-3 shadow-2xl"
    >
      {installing ? (
        <>
          <span className="h-3 w-3 animate-spin rounded-full border-2 border-primary border-t-transparent" />
          <span className="text-xs text-slate-300">Installing update…</span>
        </>
      ) : (
        <>
          <span className="text-xs">
            <span className="font-semibold text-slate-200">v{available?.version}</span>
            <span className="ml-1 text-slate-400">available</span>
          </span>
          <Button variant="primary" size="sm" onClick={() => void installFromNotice()}>
            <Icons.Download size={12} /> Install
          </Button>
          <button
            type="button"
            aria-label="Dismiss"
            className="text-slate-400 hover:text-white"
            onClick={dismissUpdateNotice}
          >
            <Icons.X size={12} />
          </button>
        </>
      )}
    </div>
  );
}
