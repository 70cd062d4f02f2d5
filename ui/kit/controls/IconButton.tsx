import type { ReactNode } from "react";
import type { TooltipSide } from "./placement";
import { Tooltip } from "./Tooltip";

export interface IconButtonProps {
  /** The button's accessible name and the text of its tooltip. */
  label: string;
  onClick: () => void;
  className: string;
  side?: TooltipSide;
  children: ReactNode;
}

/** A button that shows only an icon; its label names it and shows on hover. */
export function IconButton({ label, onClick, className, side, children }: IconButtonProps) {
  return (
    <Tooltip label={label} side={side}>
      <button type="button" aria-label={label} onClick={onClick} className={className}>
        {children}
      </button>
    </Tooltip>
  );
}
