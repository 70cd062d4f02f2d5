// The panel's scrolling content: rows that take drops of library tracks, are dragged into a
// new order, and are drawn only while in view; a hint stands in for an empty list.

import { closestCenter, DndContext, type DragEndEvent } from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useRef, type DragEvent, type ReactNode } from "react";
import { readTrackIdsPayload, TRACK_IDS_TYPE } from "../music/trackDrag";
import { QUEUE_ROW_HEIGHT } from "./QueueRow";
import { useDragSensors } from "../kit/useDragSensors";
import { useWindowedRows } from "./useWindowedRows";

/** A row drag starts after this many pixels, so a plain click still plays. */
const ROW_DRAG_DISTANCE = 4;

// The list's padding and the gap between rows, in pixels (p-2 and gap-1).
const LIST_PADDING = 8;
const ROW_GAP = 4;

const acceptsTracks = (event: DragEvent) => event.dataTransfer.types.includes(TRACK_IDS_TYPE);

export interface SortableRowsProps {
  /** Every row's id, in list order. */
  rowIds: string[];
  /** The row at `index` of the list. */
  renderRow: (index: number) => ReactNode;
  /** The row `fromId` dragged onto the row `toId`. */
  onMove: (fromId: string, toId: string) => void;
  onDropTracks: (trackIds: string[]) => void;
  /** Shown instead of the rows when not null. */
  hint: string | null;
}

export function SortableRows({ rowIds, renderRow, onMove, onDropTracks, hint }: SortableRowsProps) {
  const scrollBox = useRef<HTMLDivElement>(null);
  // A click that ends a row drag is no click on the row.
  const dragging = useRef(false);
  const sensors = useDragSensors(ROW_DRAG_DISTANCE);
  const shownRows = useWindowedRows(
    scrollBox,
    rowIds.length,
    QUEUE_ROW_HEIGHT + ROW_GAP,
    LIST_PADDING,
  );

  const { start, end } = shownRows;

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    setTimeout(() => (dragging.current = false), 0);
    if (over && active.id !== over.id) onMove(String(active.id), String(over.id));
  };

  const onDragOver = (event: DragEvent) => {
    if (!acceptsTracks(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onDrop = (event: DragEvent) => {
    if (!acceptsTracks(event)) return;
    event.preventDefault();
    const ids = readTrackIdsPayload(event.dataTransfer.getData(TRACK_IDS_TYPE));
    if (ids) onDropTracks(ids);
  };

  const rows: ReactNode[] = [];
  for (let index = start; index < end; index++) rows.push(renderRow(index));

  return (
    <div
      ref={scrollBox}
      // Its own layer: scrolling moves the drawn rows instead of painting the page again.
      className="min-h-0 flex-1 overflow-y-auto p-2 will-change-transform"
      data-queue-content=""
      onDragOver={onDragOver}
      onDrop={onDrop}
    >
      {hint !== null ? (
        <p className="px-4 py-10 text-center text-xs text-slate-500">{hint}</p>
      ) : (
        <DndContext
          sensors={sensors}
          collisionDetection={closestCenter}
          onDragStart={() => (dragging.current = true)}
          onDragCancel={() => setTimeout(() => (dragging.current = false), 0)}
          onDragEnd={onDragEnd}
        >
          {/*
            Every row's id, not the drawn ones': the sortable context then stays the same while
            the list scrolls, and the drawn rows, which all read it, are not drawn again.
          */}
          <SortableContext items={rowIds} strategy={verticalListSortingStrategy}>
            <div
              className="flex flex-col gap-1"
              style={{ paddingTop: shownRows.padTop, paddingBottom: shownRows.padBottom }}
              onClickCapture={(event) => {
                if (dragging.current) event.stopPropagation();
              }}
            >
              {rows}
            </div>
          </SortableContext>
        </DndContext>
      )}
    </div>
  );
}
