// A question before an action that cannot be undone: Cancel, or the danger button that acts.

import { Button } from "../shell/controls";
import { useDialog } from "../shell/dialog";

export interface Confirmation {
  title: string;
  description: string;
  confirmLabel: string;
  onConfirm: () => void;
}

export function askToConfirm({ title, description, confirmLabel, onConfirm }: Confirmation) {
  const { show, close } = useDialog.getState();
  show({
    title,
    description,
    size: "sm",
    content: (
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
    ),
  });
}

/** A message with one OK button; `detail` is the small print under the description. */
export function showMessage(title: string, description: string, detail?: string) {
  const { show, close } = useDialog.getState();
  show({
    title,
    description,
    size: "sm",
    content: (
      <div className="flex flex-col gap-4">
        {detail && <p className="text-xs text-slate-400">{detail}</p>}
        <div className="flex justify-end">
          <Button variant="primary" onClick={close}>
            OK
          </Button>
        </div>
      </div>
    ),
  });
}
