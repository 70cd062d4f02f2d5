import type { DraggableAttributes, DraggableSyntheticListeners } from "@dnd-kit/core";
import type { DragEvent } from "react";
import { DropdownMenu, Marquee, MenuItem, MenuSeparator, Tooltip } from "../kit/controls";
import { cn, isAudioFile } from "../lib/helpers";
import { Icons } from "../kit/icons";
import type { PadMode, PadSettings, PadSource } from "../state/padRecords";
import { safePadColor } from "./padColor";
import { padKey } from "../audio/padKey";
import { PadMeter } from "./PadMeter";
import { PadWaveform } from "./PadWaveform";
import { usePadPeaks } from "./usePadClip";
import { usePress } from "./usePress";

/** The sortable's handle bindings; only the drag grip carries them. */
export interface DragHandleProps {
  attributes: DraggableAttributes;
  listeners: DraggableSyntheticListeners;
}

export interface PadCellProps {
  index: number;
  bankIndex: number;
  padId: number;
  color: string;
  label: string;
  source: PadSource;
  mode: PadMode;
  settings: PadSettings;
  selected: boolean;
  active: boolean;
  onSelect: () => void;
  onEdit: () => void;
  onDown: () => void;
  onUp: () => void;
  onClear: () => void;
  onDropFiles: (files: File[]) => void;
  dragHandleProps?: DragHandleProps;
}

const modeBadges: Partial<Record<PadMode, { text: string; className: string }>> = {
  loop: { text: "Loop", className: "border-cyan-accent/40 bg-cyan-accent/20 text-cyan-accent" },
  drop: { text: "Drop", className: "border-purple-500/40 bg-purple-500/20 text-purple-400" },
  kill: { text: "Kill", className: "border-warning/40 bg-warning/20 text-warning" },
  hold: { text: "Hold", className: "border-warning/40 bg-warning/20 text-warning" },
};

/** Files of a drag from outside the page. */
const carriesFiles = (event: DragEvent) => event.dataTransfer.types.includes("Files");

const twoDigits = (slot: number) => String(slot + 1).padStart(2, "0");

/** One pad of the board: its face, presses, file drops and right-click menu. */
export function PadCell({
  index,
  bankIndex,
  padId,
  color,
  label,
  source,
  mode,
  settings,
  selected,
  active,
  onSelect,
  onEdit,
  onDown,
  onUp,
  onClear,
  onDropFiles,
  dragHandleProps,
}: PadCellProps) {
  const isEmpty = source.kind === "empty";
  const peaks = usePadPeaks(source, isEmpty);
  const padColor = safePadColor(color);
  const press = usePress(onDown, onUp);

  const onDragOver = (event: DragEvent) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onDrop = (event: DragEvent) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.stopPropagation();
    const audio = Array.from(event.dataTransfer.files).filter((file) => isAudioFile(file.name));
    if (audio.length > 0) onDropFiles(audio);
  };

  const surface = active
    ? "pad-surface-active"
    : selected
      ? "pad-surface-selected"
      : isEmpty
        ? "pad-surface-empty"
        : "pad-surface hover:border-primary/40";
  const badge = isEmpty ? undefined : modeBadges[mode];

  const face = (
    <div
      role="button"
      tabIndex={0}
      aria-label={`Pad ${twoDigits(index)} ${label}`}
      data-pad-slot={index}
      data-active={active ? "true" : undefined}
      className={cn(
        "group relative h-full w-full cursor-pointer touch-none overflow-hidden rounded-lg select-none",
        "outline-none focus-visible:ring-2 focus-visible:ring-primary/60",
        surface,
      )}
      style={
        surface.startsWith("pad-surface ")
          ? {
              boxShadow: `inset 0 0 0 1px ${padColor}22, inset 0 1px 0 ${padColor}22, 0 10px 22px rgb(0 0 0 / 0.22)`,
            }
          : undefined
      }
      {...press}
      onClick={onSelect}
      onContextMenu={onSelect}
      onDragOver={onDragOver}
      onDrop={onDrop}
    >
      <div
        className="absolute top-1.5 left-1.5 flex h-5 items-center rounded px-1.5 font-mono text-[10px] font-bold text-white"
        style={
          isEmpty
            ? { backgroundColor: "rgba(100, 116, 139, 0.5)" }
            : { backgroundColor: padColor, boxShadow: `0 0 8px ${padColor}66` }
        }
      >
        {twoDigits(index)}
      </div>
      {badge && (
        <div
          className={cn(
            "absolute top-1.5 right-1.5 flex h-5 items-center rounded border px-1.5 text-[9px] font-bold uppercase",
            badge.className,
          )}
        >
          {badge.text}
        </div>
      )}
      {active && (
        <div className="absolute top-2 right-2 h-2.5 w-2.5 rounded-full bg-success shadow-[0_0_6px_#22c55e]" />
      )}
      <div className="absolute inset-x-3 top-8 bottom-8 flex items-center justify-center">
        {peaks ? (
          <PadWaveform
            peaksData={peaks}
            color={padColor}
            active={active}
            startOffset={settings.startOffset}
            endOffset={settings.endOffset}
            fadeIn={settings.fadeIn}
            fadeOut={settings.fadeOut}
          />
        ) : (
          <span
            className={cn(
              "text-[10px] font-bold text-slate-500 uppercase group-hover:text-primary-highlight",
              isEmpty && !selected && !active && "opacity-0 group-hover:opacity-100",
            )}
          >
            Drop Audio
          </span>
        )}
      </div>
      {!isEmpty && (
        <div className="absolute inset-x-0 bottom-0 bg-gradient-to-t from-bg-deeper/70 to-transparent px-2 pt-3 pb-1">
          <Marquee className="text-center text-xs font-semibold text-slate-100">{label}</Marquee>
        </div>
      )}
      {(active || !isEmpty) && (
        <PadMeter
          voiceKey={padKey(bankIndex, padId)}
          active={active}
          showPlayhead={peaks !== null}
        />
      )}
      {dragHandleProps && (
        <div className="absolute right-1.5 bottom-1.5 z-10 opacity-0 group-hover:opacity-100">
          <Tooltip label="Drag to reorder pad">
            <div
              data-drag-grip=""
              className="flex h-6 w-6 cursor-grab items-center justify-center rounded bg-bg-deeper/80 text-slate-300"
              {...dragHandleProps.attributes}
              {...dragHandleProps.listeners}
              onPointerDown={(event) => {
                // The grip starts a drag, never a press of the pad.
                dragHandleProps.listeners?.onPointerDown?.(event);
                event.stopPropagation();
              }}
            >
              <Icons.Move size={11} />
            </div>
          </Tooltip>
        </div>
      )}
    </div>
  );

  return (
    <DropdownMenu
      triggerEvent="contextmenu"
      className="h-full w-full [&>div]:h-full"
      trigger={() => face}
    >
      {() => (
        <div className="max-h-64 overflow-y-auto">
          <div className="border-b border-border px-3 py-2">
            <div className="truncate text-sm font-semibold text-slate-100">{label}</div>
            <div className="font-mono text-[10px] text-slate-400 uppercase">
              Pad {twoDigits(index)} • {mode}
              {source.kind === "user" && " • User"}
            </div>
          </div>
          <MenuItem icon={<Icons.Edit size={14} />} onClick={onEdit}>
            Edit Pad
          </MenuItem>
          {!isEmpty && (
            <>
              <MenuSeparator />
              <MenuItem icon={<Icons.Trash size={14} />} danger onClick={onClear}>
                Clear Pad
              </MenuItem>
            </>
          )}
        </div>
      )}
    </DropdownMenu>
  );
}
