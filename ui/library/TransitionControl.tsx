// The transition mode button (none → fade → crossfade) and, unless it is off, its duration.

import { cn } from "../lib/helpers";
import { nextTransitionMode } from "../music/queueRows";
import { useSettings } from "../state/settings";

const durations = [1, 2, 4, 8];

export function TransitionControl() {
  const mode = useSettings((state) => state.transitionMode);
  const duration = useSettings((state) => state.transitionDuration);
  const set = useSettings((state) => state.set);
  return (
    <div className="flex items-center gap-1">
      <button
        type="button"
        title="Transition Mode"
        className={cn(
          "h-7 rounded-md px-2 text-[10px] font-bold tracking-wider uppercase",
          mode === "none" ? "bg-bg-elevated text-slate-500" : "bg-primary/20 text-primary",
        )}
        onClick={() => set("transitionMode", nextTransitionMode(mode))}
      >
        {mode === "none" ? "NONE" : mode.toUpperCase()}
      </button>
      {mode !== "none" && (
        <select
          title="Transition Duration"
          aria-label="Transition Duration"
          className="h-7 rounded-md border border-border bg-bg-surface px-1 text-xs text-slate-200"
          value={duration}
          onChange={(event) => set("transitionDuration", Number(event.target.value))}
        >
          {durations.map((seconds) => (
            <option key={seconds} value={seconds}>
              {seconds}s
            </option>
          ))}
        </select>
      )}
    </div>
  );
}
