import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { memo, useMemo } from "react";
import { PadCell, type PadCellProps } from "./PadCell";

/** The sortable id of a pad's cell. */
export const sortableId = (padId: number) => `pad-${padId}`;

/** What the board does for a cell's callbacks, by slot; the same object for the board's life. */
export interface PadSlotActions {
  select(slot: number): void;
  edit(slot: number): void;
  down(slot: number): void;
  up(slot: number): void;
  dropFiles(slot: number, files: File[]): void;
  clear(slot: number): void;
}

type CellCallbacks = "onSelect" | "onEdit" | "onDown" | "onUp" | "onDropFiles" | "onClear";

export type SortablePadProps = Omit<PadCellProps, "dragHandleProps" | CellCallbacks> & {
  actions: PadSlotActions;
};

/**
 * One cell of the grid as a sortable item; only its drag grip starts a drag. It renders again
 * only when one of its own inputs changes.
 */
export const SortablePad = memo(function SortablePad({ actions, ...cell }: SortablePadProps) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({
    id: sortableId(cell.padId),
  });
  const slot = cell.index;
  const callbacks = useMemo(
    () => ({
      onSelect: () => actions.select(slot),
      onEdit: () => actions.edit(slot),
      onDown: () => actions.down(slot),
      onUp: () => actions.up(slot),
      onDropFiles: (files: File[]) => actions.dropFiles(slot, files),
      onClear: () => actions.clear(slot),
    }),
    [actions, slot],
  );
  return (
    <div
      ref={setNodeRef}
      className="flex min-h-0 min-w-0"
      style={{
        transform: CSS.Transform.toString(transform),
        transition,
        opacity: isDragging ? 0.55 : 1,
      }}
    >
      <PadCell {...cell} {...callbacks} dragHandleProps={{ attributes, listeners }} />
    </div>
  );
});
