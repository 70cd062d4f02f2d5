import { memo, useRef, useState, type KeyboardEvent } from "react";
import { confirmDanger } from "../kit/confirmDanger";
import { DropdownMenu, MenuItem } from "../kit/controls";
import { cn } from "../lib/helpers";
import { Icons } from "../kit/icons";
import { usePads } from "../state/pads";
import { deleteBank, loadedPadCount } from "./padBankActions";

/** "Bank 1" for bank 0: the label of a bank without a name. */
export const defaultBankLabel = (bank: number) => `Bank ${bank + 1}`;

/**
 * Removes a bank at once when it holds no clips; a bank with loaded pads is removed only after
 * the operator confirms.
 */
function requestBankRemoval(bank: number): void {
  const pads = usePads.getState().banks[bank] ?? [];
  const loaded = loadedPadCount(pads);
  if (loaded === 0) {
    deleteBank(bank);
    return;
  }
  const name = usePads.getState().bankMeta[bank]?.name ?? defaultBankLabel(bank);
  confirmDanger({
    title: `Delete ${name}?`,
    description: `${loaded} loaded pad${loaded === 1 ? "" : "s"} in this bank will be removed.`,
    confirmLabel: "Delete",
    onConfirm: () => deleteBank(bank),
  });
}

/** The row of banks under the grid: select, rename, delete and add banks. Not redrawn by presses. */
export const BankBar = memo(function BankBar() {
  const banks = usePads((state) => state.banks);
  const bankMeta = usePads((state) => state.bankMeta);
  const activeBank = usePads((state) => state.activeBank);
  const setActiveBank = usePads((state) => state.setActiveBank);
  const addBank = usePads((state) => state.addBank);
  const [renaming, setRenaming] = useState<number | null>(null);
  const several = banks.length > 1;

  return (
    <div className="flex shrink-0 flex-wrap items-center gap-2" role="tablist" aria-label="Banks">
      {banks.map((pads, bank) => {
        const label = bankMeta[bank]?.name ?? defaultBankLabel(bank);
        const loaded = loadedPadCount(pads);
        const active = bank === activeBank;
        if (renaming === bank) {
          return <BankNameField key={bank} bank={bank} onDone={() => setRenaming(null)} />;
        }
        return (
          <DropdownMenu
            key={bank}
            triggerEvent="contextmenu"
            align="left"
            trigger={() => (
              <div className="group relative">
                <button
                  type="button"
                  role="tab"
                  aria-selected={active}
                  data-bank={bank}
                  className={cn(
                    "flex h-8 items-center gap-2 rounded-md border px-3 text-xs font-semibold tracking-wide uppercase",
                    active
                      ? "border-primary bg-primary/20 text-white shadow-glow"
                      : "border-border bg-bg-elevated text-slate-400 hover:text-slate-200",
                  )}
                  onClick={() => setActiveBank(bank)}
                >
                  {label}
                  {loaded > 0 && (
                    <span className="rounded-full bg-primary/30 px-1.5 font-mono text-[10px] text-slate-100">
                      {loaded}
                    </span>
                  )}
                </button>
                {active ? (
                  <CornerButton label="Rename" onClick={() => setRenaming(bank)}>
                    <Icons.Edit size={10} />
                  </CornerButton>
                ) : (
                  several && (
                    <CornerButton label="Delete" danger onClick={() => requestBankRemoval(bank)}>
                      <Icons.X size={10} />
                    </CornerButton>
                  )
                )}
              </div>
            )}
          >
            {(close) => (
              <>
                <MenuItem icon={<Icons.Edit size={14} />} onClick={() => setRenaming(bank)}>
                  {" Rename"}
                </MenuItem>
                {several && (
                  <MenuItem
                    icon={<Icons.X size={14} />}
                    danger
                    onClick={() => requestBankRemoval(bank)}
                  >
                    {" Delete"}
                  </MenuItem>
                )}
                <MenuItem onClick={close}>Cancel</MenuItem>
              </>
            )}
          </DropdownMenu>
        );
      })}
      <button
        type="button"
        aria-label="Add bank"
        className="flex h-8 w-8 items-center justify-center rounded-md border border-dashed border-border text-slate-400 hover:border-primary/60 hover:text-white"
        onClick={addBank}
      >
        <Icons.Plus size={14} />
      </button>
    </div>
  );
});

function CornerButton({
  label,
  danger = false,
  onClick,
  children,
}: {
  label: string;
  danger?: boolean;
  onClick: () => void;
  children: React.ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      className={cn(
        "absolute -top-1.5 -right-1.5 hidden h-4 w-4 items-center justify-center rounded-full border group-hover:flex",
        danger
          ? "border-danger/50 bg-bg-elevated text-danger"
          : "border-border bg-bg-elevated text-slate-200",
      )}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
    >
      {children}
    </button>
  );
}

/** The bank's label as a text field; leaving it stores the trimmed name, Escape drops it. */
function BankNameField({ bank, onDone }: { bank: number; onDone: () => void }) {
  const name = usePads((state) => state.bankMeta[bank]?.name);
  const setBankMeta = usePads((state) => state.setBankMeta);
  const [text, setText] = useState(name ?? defaultBankLabel(bank));
  const cancelled = useRef(false);

  const commit = () => {
    if (cancelled.current) return;
    const trimmed = text.trim();
    if (trimmed !== "" && trimmed !== defaultBankLabel(bank)) {
      setBankMeta(bank, { name: trimmed });
    } else if (name !== undefined) {
      setBankMeta(bank, { name: undefined });
    }
    onDone();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") event.currentTarget.blur();
    if (event.key === "Escape") {
      cancelled.current = true;
      onDone();
    }
  };

  return (
    <input
      autoFocus
      aria-label="Bank name"
      value={text}
      onChange={(event) => setText(event.target.value)}
      onBlur={commit}
      onKeyDown={onKeyDown}
      className="h-8 rounded-md border border-primary bg-bg-surface px-2 text-xs font-semibold text-slate-100 outline-none"
      style={{ width: `${Math.max(8, text.length + 2)}ch` }}
    />
  );
}
