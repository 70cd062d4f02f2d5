// "Importing <done> of <total> tracks…" over a bar filled to done / total.

import type { ImportProgress } from "../music/libraryImport";

export function ImportProgressLine({ progress }: { progress: ImportProgress }) {
  const fraction = progress.total > 0 ? progress.done / progress.total : 0;
  return (
    <div className="flex shrink-0 flex-col gap-1.5 border-b border-border px-4 py-2" role="status">
      <span className="text-xs text-slate-300">
        Importing {progress.done} of {progress.total} tracks…
      </span>
      <div className="h-1.5 overflow-hidden rounded-full bg-bg-elevated">
        <div
          className="h-full rounded-full bg-gradient-to-r from-primary to-cyan-accent transition-[width] duration-200 ease-out"
          style={{ width: `${fraction * 100}%` }}
        />
      </div>
    </div>
  );
}
