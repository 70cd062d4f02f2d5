import { closestCenter, DndContext, type DragEndEvent } from "@dnd-kit/core";
import { rectSortingStrategy, SortableContext } from "@dnd-kit/sortable";
import { useCallback, useEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { Button } from "../kit/controls";
import { confirmDanger } from "../kit/confirmDanger";
import { useDragSensors } from "../kit/useDragSensors";
import { useDialog } from "../kit/dialog";
import { isAudioFile } from "../lib/helpers";
import { Icons } from "../kit/icons";
import { activeBankPads, usePads } from "../state/pads";
import type { Bank } from "../state/padRecords";
import { BankBar } from "./BankBar";
import { clearBank, clearPad, loadedPadCount } from "./padBankActions";
import { PadEditorWindow } from "./PadEditorWindow";
import { assignFilesToPads } from "./padFiles";
import { releasePad, triggerPad } from "./padTrigger";
import { sfxEngine } from "../audio/sfxEngine";
import { type PadSlotActions, SortablePad, sortableId } from "./SortablePad";
import { useActivePads } from "./useActivePads";
import { useKeyLearn } from "./useKeyLearn";

/** A reorder starts only after the pointer has moved this far with the grip held. */
const REORDER_DISTANCE = 8;

/** The pads view: the active bank's sixteen pads, its bank bar and the pad editor. */
export function PadBoard() {
  const activeBank = usePads((state) => state.activeBank);
  const pads = usePads(activeBankPads);
  const selectPad = usePads((state) => state.selectPad);
  const reorderBank = usePads((state) => state.reorderBank);
  const [editorSlot, setEditorSlot] = useState<number | null>(null);
  const [loadTarget, setLoadTarget] = useState<number | null>(null);
  const [keyLearnTarget, setKeyLearnTarget] = useState<string | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const sensors = useDragSensors(REORDER_DISTANCE);

  const endKeyLearn = useCallback(() => setKeyLearnTarget(null), []);
  useKeyLearn(keyLearnTarget, endKeyLearn);

  // Leaving the pads view silences every pad.
  useEffect(() => () => sfxEngine.stopAllSfx(), []);

  const assignFrom = useCallback(
    async (files: File[], first: number | undefined) => {
      const result = await assignFilesToPads(files, first, (assigned) => {
        selectPad(assigned);
        setEditorSlot(assigned);
      });
      if (result.failed.length > 0) reportNotCopied(result.failed);
      if (result.unplayable.length > 0) reportUnplayable(result.unplayable);
      if (result.slots.length === 0 && result.unassigned === 0) return;
      setLoadTarget(null);
      if (result.unassigned > 0) reportUnassigned(result.unassigned);
    },
    [selectPad],
  );
  const assign = (files: File[]) => assignFrom(files, loadTarget ?? undefined);

  // One object for the board's life: a press, which changes the selected and the sounding
  // pads, re-renders only the cells whose face changes, not all sixteen.
  const slotActions = useMemo<PadSlotActions>(
    () => ({
      select: (slot) => {
        selectPad(slot);
        setEditorSlot((open) => (open !== null && open !== slot ? slot : open));
      },
      edit: (slot) => {
        selectPad(slot);
        setEditorSlot((open) => (open === slot ? null : slot));
      },
      down: (slot) => void triggerPad(slot),
      up: (slot) => releasePad(slot),
      dropFiles: (slot, files) => void assignFrom(files, slot),
      clear: (slot) => {
        clearPad(slot);
        setEditorSlot((open) => (open === slot ? null : open));
      },
    }),
    [selectPad, assignFrom],
  );
  const sortableIds = useMemo(() => pads.map((pad) => sortableId(pad.id)), [pads]);

  const onGridDragOver = (event: DragEvent) => {
    if (!event.dataTransfer.types.includes("Files")) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onGridDrop = (event: DragEvent) => {
    if (!event.dataTransfer.types.includes("Files")) return;
    event.preventDefault();
    const audio = Array.from(event.dataTransfer.files).filter((file) => isAudioFile(file.name));
    if (audio.length > 0) void assign(audio);
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over || active.id === over.id) return;
    const from = pads.findIndex((pad) => sortableId(pad.id) === active.id);
    const to = pads.findIndex((pad) => sortableId(pad.id) === over.id);
    if (from < 0 || to < 0) return;
    reorderBank(activeBank, from, to);
    setEditorSlot(null);
  };

  const confirmClearBank = () => {
    const bank = activeBank;
    confirmDanger({
      title: `Clear Bank ${bank + 1}?`,
      description: "All 16 pads in this bank will be reset.",
      confirmLabel: "Clear",
      onConfirm: () => clearBank(bank),
    });
  };

  const editorOpen = editorSlot !== null && pads[editorSlot] !== undefined;

  return (
    <div className="flex h-full min-h-0 flex-col gap-4 p-5" data-view="PadBoard">
      <div className="flex shrink-0 items-center justify-between">
        <div className="flex items-baseline gap-3">
          <h1 className="text-lg font-semibold text-slate-100">SFX Pads</h1>
          <span className="font-mono text-xs text-slate-400" data-loaded-count="">
            {loadedPadCount(pads)}/{pads.length} loaded
          </span>
        </div>
        <div className="flex items-center gap-2">
          <Button
            size="sm"
            onClick={() => {
              const { selectedPad } = usePads.getState();
              setEditorSlot(editorSlot === selectedPad ? null : selectedPad);
            }}
          >
            <Icons.Edit size={12} />
            Edit
          </Button>
          <Button size="sm" variant="ghost" onClick={confirmClearBank}>
            <Icons.Trash size={12} className="text-danger" />
            Clear
          </Button>
          <span className="text-xs font-semibold text-slate-400">Bank {activeBank + 1}</span>
        </div>
      </div>

      <input
        ref={fileInput}
        type="file"
        accept="audio/*"
        multiple
        hidden
        data-pad-file-chooser=""
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          // Cleared, so choosing the same file again is a change too.
          event.target.value = "";
          void assign(files);
        }}
      />

      <div
        className="flex min-h-0 flex-1 flex-col gap-4"
        onDragOver={onGridDragOver}
        onDrop={onGridDrop}
      >
        <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
          <SortableContext items={sortableIds} strategy={rectSortingStrategy}>
            <PadGrid pads={pads} bankIndex={activeBank} actions={slotActions} />
          </SortableContext>
        </DndContext>
        <BankBar />
      </div>

      {editorOpen && (
        <PadEditorWindow
          slot={editorSlot}
          keyLearnTarget={keyLearnTarget}
          onLearnKey={setKeyLearnTarget}
          onLoad={() => {
            setLoadTarget(editorSlot);
            fileInput.current?.click();
          }}
          onClose={() => setEditorSlot(null)}
        />
      )}
    </div>
  );
}

/**
 * The sixteen cells. The selected and the sounding pads, which every press changes, are read
 * here, inside the drag context, so a press renders the grid and the cells that change, not
 * the whole board and its drag context.
 */
function PadGrid({
  pads,
  bankIndex,
  actions,
}: {
  pads: Bank;
  bankIndex: number;
  actions: PadSlotActions;
}) {
  const selectedPad = usePads((state) => state.selectedPad);
  const activePads = useActivePads(bankIndex);
  return (
    <div className="grid min-h-0 flex-1 grid-cols-4 grid-rows-4 gap-3">
      {pads.map((pad, slot) => (
        <SortablePad
          key={pad.id}
          index={slot}
          bankIndex={bankIndex}
          padId={pad.id}
          color={pad.color}
          label={pad.label}
          source={pad.source}
          mode={pad.mode}
          settings={pad.settings}
          selected={selectedPad === slot}
          active={activePads.has(pad.id)}
          actions={actions}
        />
      ))}
    </div>
  );
}

function reportNotCopied(failed: Array<{ name: string; reason: string }>): void {
  report(
    "A file could not be kept",
    `${failed.map(({ name, reason }) => `${name}: ${reason}`).join("; ")}. Its copy into the app data folder failed, so the pad was left as it was.`,
  );
}

function reportUnassigned(count: number): void {
  report(
    "Not every file found a pad",
    `${count} file${count === 1 ? " was" : "s were"} not assigned: the bank has no pad left after the last slot.`,
  );
}

function reportUnplayable(names: readonly string[]): void {
  report(
    names.length === 1 ? "Not a playable audio file" : "Not playable audio files",
    `${names.join(", ")} could not be decoded and ${names.length === 1 ? "was" : "were"} not loaded.`,
  );
}

function report(title: string, description: string): void {
  const { show, close } = useDialog.getState();
  show({
    title,
    description,
    size: "sm",
    content: (
      <div className="flex justify-end">
        <Button variant="primary" onClick={close}>
          OK
        </Button>
      </div>
    ),
  });
}
