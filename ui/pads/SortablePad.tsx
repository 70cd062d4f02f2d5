import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { PadCell, type PadCellProps } from "./PadCell";

/** The sortable id of a pad's cell. */
export const sortableId = (padId: number) => `pad-${padId}`;

/** One cell of the grid as a sortable item; only its drag grip starts a drag. */
export function SortablePad(props: Omit<PadCellProps, "dragHandleProps">) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({
    id: sortableId(props.padId),
  });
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
      <PadCell {...props} dragHandleProps={{ attributes, listeners }} />
    </div>
  );
}
