// One sortable row of the queue or of a playlist: number, play button, title and label line,
// duration and remove. Pressing on the body and moving drags it; a click on the body plays it.

import type { DraggableAttributes, DraggableSyntheticListeners } from "@dnd-kit/core";
import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { memo, useEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import { cn, formatTime } from "../lib/helpers";
import { rowNumber, secondLineText } from "../music/queueRows";
import { Marquee } from "../kit/controls";
import { Icons } from "../kit/icons";
import { LevelFigure } from "./LevelFigure";

/** What a row reports to its list; `index` is the row's place in the list, from 0. */
export interface QueueRowActions {
  onPlay: (index: number, rowId: string) => void;
  onRemove: (index: number, rowId: string) => void;
  onLabelChange: (trackId: string, text: string) => void;
}

/**
 * The same functions from render to render, calling the latest `actions`: rows redraw only
 * when their own data changes, not on every scroll of the list.
 */
export function useQueueRowActions(actions: QueueRowActions): QueueRowActions {
  const latest = useRef(actions);
  useEffect(() => {
    latest.current = actions;
  });
  return useMemo(
    () => ({
      onPlay: (index, rowId) => latest.current.onPlay(index, rowId),
      onRemove: (index, rowId) => latest.current.onRemove(index, rowId),
      onLabelChange: (trackId, text) => latest.current.onLabelChange(trackId, text),
    }),
    [],
  );
}

export interface QueueRowProps {
  rowId: string;
  trackId: string;
  position: number;
  title: string;
  artist: string;
  label?: string;
  durationSec?: number;
  playing: boolean;
  actions: QueueRowActions;
}

function LabelField({ label, onDone }: { label: string; onDone: (text: string | null) => void }) {
  const [text, setText] = useState(label);
  // A ref, not state: the blur that follows Escape comes before a re-render.
  const cancelled = useRef(false);
  return (
    <input
      autoFocus
      aria-label="Label"
      className="h-5 w-32 rounded border border-border bg-bg-surface px-1 text-xs text-slate-100 outline-none focus:border-primary/60"
      value={text}
      onChange={(event) => setText(event.target.value)}
      onPointerDown={(event) => event.stopPropagation()}
      onClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Enter") event.currentTarget.blur();
        if (event.key === "Escape") {
          cancelled.current = true;
          onDone(null);
        }
      }}
      onBlur={() => {
        if (!cancelled.current) onDone(text);
      }}
    />
  );
}

/** Every queue and playlist row is this high, so a long list draws only the rows in view. */
export const QUEUE_ROW_HEIGHT = 52;

interface QueueRowContentsProps extends QueueRowProps {
  /** What makes the body the row's drag handle. */
  dragAttributes: DraggableAttributes;
  dragListeners: DraggableSyntheticListeners;
}

const QueueRowContents = memo(function QueueRowContents(props: QueueRowContentsProps) {
  // The row being edited, by id: a drawn row is refilled with another as the list scrolls.
  const [editedRow, setEditedRow] = useState<string | null>(null);
  const editing = editedRow === props.rowId;
  const { playing, actions } = props;
  const play = () => actions.onPlay(props.position - 1, props.rowId);

  return (
    <>
      {playing && <span className="absolute inset-y-0 left-0 w-[3px] rounded-l-md bg-primary" />}
      <span className="w-7 shrink-0 text-right font-mono text-[11px] text-slate-500">
        {rowNumber(props.position)}
      </span>
      <button
        type="button"
        aria-label={playing ? "Pause" : "Play"}
        className={cn(
          "flex h-8 w-8 shrink-0 items-center justify-center rounded-md",
          playing ? "bg-primary text-white" : "bg-bg-elevated text-slate-300 hover:text-white",
        )}
        onClick={play}
      >
        {playing ? <Icons.Pause size={14} /> : <Icons.Play size={14} />}
      </button>
      <div
        className="min-w-0 flex-1 cursor-pointer"
        data-row-body=""
        {...props.dragAttributes}
        {...props.dragListeners}
        onClick={play}
      >
        <div className="flex min-w-0 items-center gap-1.5">
          {playing && <LevelFigure />}
          <Marquee
            enableScroll={playing}
            className={cn("text-sm text-slate-100", playing && "font-bold")}
          >
            {props.title}
          </Marquee>
        </div>
        <div className="flex min-w-0 items-center gap-1 text-xs text-slate-400">
          <Icons.Music size={10} className="shrink-0" />
          {editing ? (
            <LabelField
              label={props.label ?? ""}
              onDone={(text) => {
                setEditedRow(null);
                if (text !== null && text !== (props.label ?? "")) {
                  actions.onLabelChange(props.trackId, text);
                }
              }}
            />
          ) : (
            <button
              type="button"
              data-label-button=""
              className="truncate text-left hover:text-slate-200"
              onPointerDown={(event) => event.stopPropagation()}
              onClick={(event) => {
                event.stopPropagation();
                setEditedRow(props.rowId);
              }}
            >
              {secondLineText(props.label, props.artist)}
            </button>
          )}
        </div>
      </div>
      <span className="shrink-0 text-xs text-slate-500 tabular-nums">
        {formatTime(props.durationSec && props.durationSec > 0 ? props.durationSec : 0)}
      </span>
      <button
        type="button"
        title="Remove"
        aria-label="Remove"
        className="invisible flex h-6 w-6 shrink-0 items-center justify-center rounded text-slate-400 group-hover:visible hover:text-danger"
        onClick={() => actions.onRemove(props.position - 1, props.rowId)}
      >
        <Icons.X size={12} />
      </button>
    </>
  );
});

/**
 * The sortable shell of a row: it follows the list's drag state, which every drawn row reads,
 * while the row's contents redraw only when the row's own data changes.
 */
export const QueueRow = memo(function QueueRow(props: QueueRowProps) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({
    id: props.rowId,
  });
  const style: CSSProperties = {
    height: QUEUE_ROW_HEIGHT,
    transform: CSS.Transform.toString(transform),
    transition,
    opacity: isDragging ? 0.5 : 1,
  };
  const { playing } = props;

  return (
    <div
      ref={setNodeRef}
      style={style}
      data-row-id={props.rowId}
      data-track-id={props.trackId}
      data-playing={playing ? "true" : undefined}
      className={cn(
        "group relative flex items-center gap-2 rounded-md border px-2 py-1.5",
        playing
          ? "border-primary bg-gradient-to-r from-primary/25 to-primary/5"
          : "border-transparent hover:bg-white/[0.04]",
      )}
    >
      <QueueRowContents {...props} dragAttributes={attributes} dragListeners={listeners} />
    </div>
  );
});
