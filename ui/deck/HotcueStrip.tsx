// Eight hot-cue buttons for the loaded track: set, jump, delete and give a cue its own key.

import { useEffect, useState } from "react";
import { bankKeyNotice } from "../control/keys";
import { useKeyCapture } from "../kit/useKeyCapture";
import { type Cue, CUE_COLORS, useCues } from "../state/cues";
import { useShortcuts } from "../state/shortcuts";
import {
  bindCueKey,
  cueAction,
  deleteCue,
  HOT_CUE_SLOTS,
  jumpToSlot,
  keyFace,
  setOrDeleteCue,
  slotCue,
} from "./hotCues";

/** Key assign gives up after this long without a key, so it can never trap the keyboard. */
export const KEY_ASSIGN_TIMEOUT_MS = 6000;

const SLOTS = Array.from({ length: HOT_CUE_SLOTS }, (_, index) => index + 1);
const SLOT_SIZE = 40;
const SLOT_GAP = 4;
/** Wide enough for every slot and the gaps between them, so a roomy deck shows no scrollbar. */
const rowWidth = HOT_CUE_SLOTS * SLOT_SIZE + (HOT_CUE_SLOTS - 1) * SLOT_GAP;

const displacedNotice = (action: string) => `"${action}" was unbound (replaced by this key).`;

function slotTitle(n: number, cue: Cue | undefined, assigning: boolean): string {
  if (assigning) return "Press any key to assign...";
  if (!cue) return `Set Cue ${n} (auto-binds to key "${n}")`;
  const name = cue.name || `Cue ${n}`;
  return `Jump to ${name} · Key "${n}" · Shift+Click to reassign · Right-click to remove`;
}

export function HotcueStrip() {
  const trackId = useCues((state) => state.currentTrackId);
  const cues = useCues((state) => (trackId ? state.cuesByTrack[trackId] : undefined));
  const bindings = useShortcuts((state) => state.bindings);
  const [assign, setAssign] = useState<{ slot: number; cueId: string } | null>(null);
  const [notice, setNotice] = useState<string | null>(null);

  // Key assign holds only while its slot shows the cue it began on: it ends on a track change
  // and when that cue is gone, and never comes back by itself.
  const assignCue =
    assign && slotCue(cues, assign.slot)?.id === assign.cueId
      ? slotCue(cues, assign.slot)
      : undefined;
  const assignSlot = assignCue ? assign!.slot : null;
  useEffect(() => {
    if (!assign) return;
    const timer = setTimeout(() => setAssign(null), KEY_ASSIGN_TIMEOUT_MS);
    return () => clearTimeout(timer);
  }, [assign]);

  useKeyCapture(assignSlot !== null, {
    onKey: (key) => {
      if (assignCue) {
        const displaced = bindCueKey(assignCue, key);
        setNotice(displaced === null ? null : displacedNotice(displaced));
      }
      setAssign(null);
    },
    onCancel: () => setAssign(null),
    onRefused: (key) => setNotice(bankKeyNotice(key)),
  });

  const onClick = (n: number, event: React.MouseEvent) => {
    const cue = slotCue(cues, n);
    if (!cue) {
      const displaced = setOrDeleteCue(n);
      setNotice(displaced === null ? null : displacedNotice(displaced));
      return;
    }
    if (event.shiftKey) setAssign({ slot: n, cueId: cue.id });
    else if (event.altKey && trackId) deleteCue(trackId, cue);
    else jumpToSlot(n);
  };

  const onContextMenu = (n: number, event: React.MouseEvent) => {
    event.preventDefault();
    const cue = slotCue(cues, n);
    if (cue && trackId) deleteCue(trackId, cue);
  };

  return (
    <div
      className="flex min-w-[240px] flex-col gap-1"
      style={{ flexBasis: rowWidth }}
      data-testid="hotcue-strip"
    >
      <span className="text-[9px] font-bold tracking-wider text-slate-400 uppercase">Hotcues</span>
      <div className="flex gap-1 overflow-x-auto" role="group" aria-label="Hotcues">
        {SLOTS.map((n) => {
          const cue = slotCue(cues, n);
          const assigning = assignSlot === n && cue !== undefined;
          const color = cue?.color || CUE_COLORS[n - 1]!;
          const key = cue
            ? bindings.find((binding) => binding.action === cueAction(cue))?.key
            : undefined;
          return (
            <button
              key={n}
              type="button"
              data-slot={n}
              title={slotTitle(n, cue, assigning)}
              aria-label={`Hot cue ${n}`}
              onClick={(event) => onClick(n, event)}
              onContextMenu={(event) => onContextMenu(n, event)}
              className={
                "relative flex h-10 w-10 shrink-0 items-center justify-center overflow-hidden " +
                "rounded-md font-mono text-[11px] font-bold text-slate-100 " +
                (assigning ? "animate-pulse-soft" : "")
              }
              style={
                assigning
                  ? { border: "2px solid hsl(var(--primary))", background: "transparent" }
                  : cue
                    ? {
                        background: `linear-gradient(${color}26, ${color}26), #1e293b`,
                        boxShadow: `0 2px 6px rgba(0,0,0,0.4), inset 0 3px 0 ${color}, 0 -1px 8px ${color}55`,
                      }
                    : { border: "1px dashed hsl(var(--border))", background: "transparent" }
              }
            >
              {assigning ? "KEY" : cue ? keyFace(key) : "+"}
            </button>
          );
        })}
      </div>
      {notice && (
        <div role="status" className="text-[10px] text-warning">
          {notice}
        </div>
      )}
    </div>
  );
}
