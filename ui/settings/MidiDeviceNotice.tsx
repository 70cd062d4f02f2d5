// Tells the operator that a controller was plugged in. A notice never replaces a dialog that
// is open (an editor, the exit confirmation): it waits until that dialog has closed.

import { useEffect } from "react";
import { useMidiNotices } from "../control/midiNotices";
import { Button } from "../kit/controls";
import { useDialog } from "../kit/dialog";

export function deviceNoticeText(portName: string): string {
  return `${portName || "A new MIDI device"} has been connected and is ready to use.`;
}

export function MidiDeviceNotice() {
  const next = useMidiNotices((state) => state.pending[0]);
  const dialogOpen = useDialog((state) => state.open);

  useEffect(() => {
    if (next === undefined || dialogOpen) return;
    const { show, close } = useDialog.getState();
    show({
      title: "MIDI Device Connected",
      description: deviceNoticeText(next),
      onClose: () => useMidiNotices.getState().dismiss(),
      content: (
        <div className="mt-4 flex justify-end">
          <Button variant="primary" onClick={close}>
            Got it
          </Button>
        </div>
      ),
    });
  }, [next, dialogOpen]);

  return null;
}
