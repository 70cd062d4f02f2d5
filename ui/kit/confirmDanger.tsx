// The question before a step that cannot be undone: the page's dialog with Cancel and one
// danger button that names the step.

import type { ReactNode } from "react";
import { Button } from "./controls";
import { useDialog } from "./dialog";

export interface DangerConfirmation {
  title: string;
  /** One line under the title. */
  description?: string;
  /** More to say, above the buttons. */
  details?: ReactNode;
  /** The danger button's text, such as "Delete". */
  confirmLabel: string;
  /** Runs on the danger button only, before the dialog closes. */
  onConfirm: () => void;
}

/** Opens the confirmation, replacing any open dialog. */
export function confirmDanger({
  title,
  description,
  details,
  confirmLabel,
  onConfirm,
}: DangerConfirmation): void {
  const { show, close } = useDialog.getState();
  const buttons = (
    <div className="flex justify-end gap-2">
      <Button variant="ghost" onClick={close}>
        Cancel
      </Button>
      <Button
        variant="danger"
        onClick={() => {
          onConfirm();
          close();
        }}
      >
        {confirmLabel}
      </Button>
    </div>
  );
  show({
    title,
    description,
    size: "sm",
    content: details ? (
      <div className="flex flex-col gap-4">
        {details}
        {buttons}
      </div>
    ) : (
      buttons
    ),
  });
}
