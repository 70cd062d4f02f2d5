import type { ReactNode } from "react";
import { IconButton } from "../kit/controls/IconButton";
import { cn } from "../lib/helpers";

export interface TitleBarButtonProps {
  label: string;
  onClick: () => void;
  /** Turns red on hover: the button that closes. */
  danger?: boolean;
  icon: ReactNode;
}

/** One of the window buttons at the right of the title bar. */
export function TitleBarButton({ label, onClick, danger = false, icon }: TitleBarButtonProps) {
  return (
    <IconButton
      label={label}
      side="bottom"
      onClick={onClick}
      className={cn(
        "flex h-8 w-8 items-center justify-center rounded-[6px] text-slate-400 transition-colors",
        danger ? "hover:bg-[#EF4444] hover:text-white" : "hover:bg-bg-card hover:text-slate-200",
      )}
    >
      {icon}
    </IconButton>
  );
}
