// A message for the operator with one OK button.

import { Button } from "../kit/controls";
import { useDialog } from "../kit/dialog";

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
