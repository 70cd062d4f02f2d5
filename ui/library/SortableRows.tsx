// The panel's scrolling content: rows that take drops of library tracks, are dragged into a
// new order, and are drawn only while in view; a hint stands in for an empty list.

import { closestCenter, DndContext, type DragEndEvent } from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useRef, type DragEvent, type ReactNode } from "react";
import { readTrackIdsPayload, TRACK_IDS_TYPE } from "../music/trackDrag";
import { QUEUE_ROW_HEIGHT } from "./QueueRow";
import { useDragSensors } from "../kit/useDragSensors";
import { positionsBySlot, useWindowedRows } from "./useWindowedRows";

/** A row drag starts after this many pixels, so a plain click still plays. */
const ROW_DRAG_DISTANCE = 4;

// The list's padding and the gap between rows, in pixels (p-2 and gap-1).
const LIST_PADDING = 8;
const ROW_GAP = 4;

const acceptsTracks = (event: DragEvent) => event.dataTransfer.types.includes(TRACK_IDS_TYPE);

export interface SortableRowsProps {
  /** Every row's id, in list order. */
  rowIds: string[];
  /**
   * The row at `index` of the list, without a key: a drawn row keeps its slot and is refilled
   * with the row that takes its place as the list scrolls.
   */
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
  const rowStep = QUEUE_ROW_HEIGHT + ROW_GAP;
  const shownRows = useWindowedRows(scrollBox, rowIds.length, rowStep, LIST_PADDING);
  // Each row placed at its position: a scroll refills slots instead of making rows.
  const drawn = positionsBySlot(shownRows);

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
              className="relative"
              style={{ height: Math.max(0, rowIds.length * rowStep - ROW_GAP) }}
              onClickCapture={(event) => {
                if (dragging.current) event.stopPropagation();
              }}
            >
              {drawn.map((index) => (
                <div
                  key={index % shownRows.slots}
                  className="absolute inset-x-0"
                  style={{ top: index * rowStep }}
                >
                  {renderRow(index)}
                </div>
              ))}
            </div>
          </SortableContext>
        </DndContext>
      )}
    </div>
  );
}
